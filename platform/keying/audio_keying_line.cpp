// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/keying/audio_keying_line.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/time/clock.h"

namespace trelvik {

namespace {

// How fast the estimate of the stream's clock follows the callbacks' observations when they
// show the stream behind it: slow enough that a late callback does not move the placement. A
// stream seen ahead of the estimate is followed at once (the stream cannot be later than what
// a callback has seen), so a device that runs fast never makes edges late.
constexpr double OFFSET_FOLLOW = 0.02;
// A key-down after a gap of this many of the chain's shortest marks follows a word gap.
constexpr double WORD_GAP_MARKS = 3.6;
// A gap this long is no letter gap at any speed (at 100 LPM one is 180 ms): a pause, such as the
// one after a transmission's start pulse, before the text's own dot is known.
constexpr std::int64_t PAUSE_MICROS = 200000;
// At a word gap the lead is brought back whole once the stream has gained this much of it: the
// drift is spread over the word gaps (a card that runs a little fast never gets there within a
// transmission), and a driver that runs several percent fast (SDL's disk driver: 5 ms sleeps
// for 5.33 ms of audio) still leaves most of the lead for the words up to the next gap.
constexpr double WORN_LEAD = 0.125;
constexpr std::size_t BEGUN_RESERVE = 256;

double raisedCosine(double u) {
    if (u <= 0.0) return 0.0;
    if (u >= 1.0) return 1.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * u);
}

double samplesOf(std::int64_t micros, int sampleRate) {
    return static_cast<double>(micros) * sampleRate / 1e6;
}

}  // namespace

KeyedTone::KeyedTone(const ToneShape& shape)
    : shape_(shape),
      rampSamples_(
          std::max(1.0, samplesOf(static_cast<std::int64_t>(shape.rampMicros), shape.sampleRate))),
      amplitude_(std::clamp(shape.level, 0.0, 1.0) * 32767.0) {}

bool KeyedTone::addEdge(const ToneEdge& edge) {
    if (edge.chainStart) lateShift_ = 0.0;
    ToneEdge placed = edge;
    placed.centreSample += lateShift_;
    double earliest = static_cast<double>(position_) + rampSamples_ / 2.0;
    if (!edges_.empty()) earliest = std::max(earliest, edges_.back().centreSample);
    const bool onTime = placed.centreSample >= earliest;
    if (!onTime) {
        lateShift_ += earliest - placed.centreSample;
        placed.centreSample = earliest;
    }
    edges_.push_back(placed);
    return onTime;
}

void KeyedTone::beginRamp(const ToneEdge& edge) {
    from_ = envelope_;
    target_ = edge.down;
    rampCentre_ = edge.centreSample;
    ramping_ = true;
}

void KeyedTone::silence() {
    edges_.clear();
    if (envelope_ > 0.0 || target_) {
        beginRamp(ToneEdge{static_cast<double>(position_) + rampSamples_ / 2.0, false, 0, false});
    }
}

void KeyedTone::render(std::int16_t* out, int count, std::vector<ToneEdge>* begun) {
    const double cyclesPerSample = shape_.toneHz / shape_.sampleRate;
    for (int i = 0; i < count; ++i) {
        const double n = static_cast<double>(position_);
        while (!edges_.empty() && n >= edges_.front().centreSample - rampSamples_ / 2.0) {
            const ToneEdge edge = edges_.front();
            edges_.pop_front();
            if (edge.down == target_) continue;  // already there or heading there
            beginRamp(edge);
            if (begun != nullptr && begun->size() < begun->capacity()) begun->push_back(edge);
        }
        const double goal = target_ ? 1.0 : 0.0;
        if (ramping_) {
            const double u = (n - rampCentre_) / rampSamples_ + 0.5;
            envelope_ = from_ + (goal - from_) * raisedCosine(u);
            if (u >= 1.0) ramping_ = false;
        } else {
            envelope_ = goal;
        }
        // The phase from the sample number alone: no drift, no restart under the key.
        const double cycles = n * cyclesPerSample;
        const double phase = 2.0 * std::numbers::pi * (cycles - std::floor(cycles));
        out[i] = static_cast<std::int16_t>(std::lround(amplitude_ * envelope_ * std::sin(phase)));
        ++position_;
    }
}

AudioKeyingLine::AudioKeyingLine(Clock& clock, const ToneShape& shape, std::int64_t leadMicros)
    : clock_(clock), shape_(shape), leadMicros_(leadMicros), tone_(shape) {
    begun_.reserve(BEGUN_RESERVE);
}

AudioKeyingLine::~AudioKeyingLine() {
    output_.reset();  // stops the callbacks before the tone goes away
}

void AudioKeyingLine::attach(std::unique_ptr<AudioOutput> output) {
    // The stream starts now: its sample 0 is this steady moment.
    const double offset = -samplesOf(clock_.steadyMicros(), shape_.sampleRate);
    streamOffset_.store(offset);
    offsetEstimate_ = offset;
    output_ = std::move(output);
    if (output_) failure_.clear();
}

void AudioKeyingLine::open(AudioOutputOpener opener) {
    if (opener == nullptr) {
        failure_ = "no sound output for audio keying in this program";
        return;
    }
    std::string problem;
    streamOffset_.store(-samplesOf(clock_.steadyMicros(), shape_.sampleRate));
    offsetEstimate_ = streamOffset_.load();
    std::unique_ptr<AudioOutput> output = opener(*this, problem);
    if (!output) {
        failure_ = "audio keying: " + (problem.empty() ? std::string("no sound device") : problem);
        return;
    }
    output_ = std::move(output);
}

std::int64_t AudioKeyingLine::steadyNow() {
    return clock_.steadyMicros();
}

double AudioKeyingLine::streamSampleAt(std::int64_t steadyMicros) const {
    return streamOffset_.load() + samplesOf(steadyMicros, shape_.sampleRate);
}

bool AudioKeyingLine::push(const ToneEdge& edge) {
    const std::uint32_t tail = queueTail_.load(std::memory_order_relaxed);
    const std::uint32_t head = queueHead_.load(std::memory_order_acquire);
    if (tail - head >= QUEUE_SIZE) return false;
    queue_[tail % QUEUE_SIZE] = edge;
    queueTail_.store(tail + 1, std::memory_order_release);
    return true;
}

void AudioKeyingLine::write(int value) {
    writeAt(value, clock_.steadyMicros());
}

void AudioKeyingLine::writeAt(int value, std::int64_t dueSteadyMicros) {
    if (keyingLinesHeldUp()) value = 0;  // ending by a signal, or after a stop: no new tone
    const bool down = value != 0;
    const bool wasDown = last_ != 0;
    last_ = value;
    if (down == wasDown || !output_ || overflowed_.load()) return;
    const std::int64_t now = clock_.steadyMicros();
    // Edges keep their order whatever their callers say of them.
    const std::int64_t due =
        chainRunning_ ? std::max(dueSteadyMicros, lastEdgeMicros_) : dueSteadyMicros;
    const bool chainStart = down && (!chainRunning_ || due - lastEdgeMicros_ > CHAIN_GAP_MICROS);
    if (chainStart) {
        chainRunning_ = true;
        chainStartMicros_ = due;
        chainStartSample_ = streamSampleAt(now) + samplesOf(leadMicros_, shape_.sampleRate);
        shortestMarkMicros_ = 0;
        candidateMarkMicros_ = 0;
        lastSetLead_ = samplesOf(leadMicros_, shape_.sampleRate);
        extraLead_ = 0.0;
    }
    // The chain's dot: its shortest mark, taken only once a second mark of that length confirms
    // it (a mark cut short by an edge written late without its due time is not the dot).
    const std::int64_t mark = due - lastEdgeMicros_;
    if (!down && wasDown) {
        const auto near = [](std::int64_t a, std::int64_t b) { return 50 * std::abs(a - b) <= b; };
        if (shortestMarkMicros_ == 0) {
            shortestMarkMicros_ = mark;
        } else if (mark < shortestMarkMicros_ && !near(mark, shortestMarkMicros_)) {
            if (near(mark, candidateMarkMicros_)) shortestMarkMicros_ = mark;
            candidateMarkMicros_ = mark;
        }
    }
    const double lead = samplesOf(leadMicros_, shape_.sampleRate);
    // Inside a transmission the edges keep exact sample intervals from its first edge; the
    // device's drift against the system clock is absorbed only at word gaps and pauses: a word
    // whose lead has worn starts later with the whole lead again, so its edges never come after
    // their place was played.
    const std::int64_t gap = due - lastEdgeMicros_;
    const bool afterWordGap =
        down && !chainStart &&
        (gap >= PAUSE_MICROS ||
         (shortestMarkMicros_ > 0 &&
          static_cast<double>(gap) >= WORD_GAP_MARKS * static_cast<double>(shortestMarkMicros_)));
    if (afterWordGap) {
        // How far ahead of the stream the edge is, as it reaches the line now.
        const double ahead = chainStartSample_ +
                             samplesOf(due - chainStartMicros_, shape_.sampleRate) -
                             streamSampleAt(now);
        // What the stream gained since the lead was last set is kept as extra lead (up to the
        // lead again), so that a device that gains much in a word still leaves the whole lead
        // at the word's end; a device in step with the clock keeps the plain lead.
        extraLead_ = std::clamp(lastSetLead_ - ahead, extraLead_, lead);
        const double wanted = lead + extraLead_;
        if (ahead < wanted - WORN_LEAD * lead) {
            chainStartSample_ += wanted - ahead;
            lastSetLead_ = wanted;
        }
    }
    const double centre = chainStartSample_ + samplesOf(due - chainStartMicros_, shape_.sampleRate);
    lastEdgeMicros_ = due;
    lastEdgeSample_ = centre;
    if (!push(ToneEdge{centre, down, due, chainStart})) {
        // A lost key-up would leave the tone on: the line stops and says so.
        overflowed_.store(true);
        failure_ = "audio keying: the sound output stopped taking the keying";
    }
}

void AudioKeyingLine::renderStream(std::int16_t* out, int count, std::int64_t steadyMicros) {
    const double position = static_cast<double>(tone_.position());
    const double observed = position - samplesOf(steadyMicros, shape_.sampleRate);
    if (!offsetStarted_ || observed > offsetEstimate_) {
        offsetEstimate_ = observed;
    } else {
        offsetEstimate_ += OFFSET_FOLLOW * (observed - offsetEstimate_);
    }
    offsetStarted_ = true;
    streamOffset_.store(offsetEstimate_);

    if (overflowed_.load()) {
        tone_.silence();
    } else {
        const std::uint32_t tail = queueTail_.load(std::memory_order_acquire);
        std::uint32_t head = queueHead_.load(std::memory_order_relaxed);
        for (; head != tail; ++head) {
            if (!tone_.addEdge(queue_[head % QUEUE_SIZE])) lateEdges_.fetch_add(1);
        }
        queueHead_.store(head, std::memory_order_release);
    }
    begun_.clear();
    tone_.render(out, count, &begun_);
    for (const ToneEdge& edge : begun_) {
        const double leaves = static_cast<double>(steadyMicros) +
                              (edge.centreSample - position) * 1e6 / shape_.sampleRate;
        const auto latency = static_cast<std::int64_t>(std::llround(leaves)) - edge.keyerMicros;
        const std::int64_t edges = measuredEdges_.load();
        if (edges == 0 || latency < measuredMin_.load()) measuredMin_.store(latency);
        if (edges == 0 || latency > measuredMax_.load()) measuredMax_.store(latency);
        measuredEdges_.store(edges + 1);
    }
}

AudioLatency AudioKeyingLine::latency() const {
    AudioLatency figures;
    figures.leadMicros = leadMicros_;
    if (output_) {
        figures.deviceBufferMicros =
            static_cast<std::int64_t>(output_->deviceBufferSamples()) * 1000000 / shape_.sampleRate;
    }
    figures.measuredMinMicros = measuredMin_.load();
    figures.measuredMaxMicros = measuredMax_.load();
    figures.measuredEdges = measuredEdges_.load();
    figures.lateEdges = lateEdges_.load();
    return figures;
}

}  // namespace trelvik
