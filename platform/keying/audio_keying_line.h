// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Keying as an audio tone for the transmitter's audio input: key down and key up switch a sine
// tone with raised-cosine edges, so the signal has no key clicks. A transmission's first edge
// is placed on the audio stream's own sample count at the time it is written plus a constant
// lead, and every later edge at its exact distance in samples from that one, taken from the
// edges' due times on the keyer's timeline (writeAt), not from when the keying thread got to
// write them: so each element keeps its length to the sample however late that thread wakes
// and however the sound device's callbacks come. The device's drift against the system clock (a
// driver that paces unevenly, a card running fast) is absorbed only in word gaps, which come
// out longer where the stream has gained on the lead.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/keying/keying_line.h"

namespace trelvik {

class Clock;

struct ToneShape {
    int sampleRate = 48000;
    double toneHz = 1000.0;
    double rampMicros = 300.0;  // 0 to full level
    double level = 0.5;         // of full scale
};

// One tone edge on the stream: its half-level point, in samples (may fall between two).
struct ToneEdge {
    double centreSample = 0.0;
    bool down = false;
    std::int64_t keyerMicros = 0;  // the edge's due time, for the latency figures
    bool chainStart = false;       // the first edge of a chain placed afresh
};

// Renders the keyed tone sample by sample from edges queued in time order. The tone's phase is
// a function of the sample number alone, so it runs on continuously under the key.
class KeyedTone {
  public:
    explicit KeyedTone(const ToneShape& shape);
    // Queues an edge; one whose ramp would begin before the next sample is moved to begin there
    // (returns false then), and the rest of its chain moves with it, so no element is shortened.
    bool addEdge(const ToneEdge& edge);
    // Writes the next `count` samples; appends the edges whose ramp began in them to begun.
    void render(std::int16_t* out, int count, std::vector<ToneEdge>* begun = nullptr);
    std::int64_t position() const { return position_; }
    // Ramps the tone down from the next sample on, dropping every queued edge.
    void silence();
    bool sounding() const { return envelope_ > 0.0 || target_; }

  private:
    void beginRamp(const ToneEdge& edge);
    ToneShape shape_;
    double rampSamples_ = 1.0;
    double amplitude_ = 0.0;
    std::int64_t position_ = 0;
    std::deque<ToneEdge> edges_;
    double lateShift_ = 0.0;  // of the running chain
    // The ramp in progress: from `from_` towards `target_`, centred at rampCentre_.
    bool ramping_ = false;
    bool target_ = false;
    double from_ = 0.0;
    double rampCentre_ = 0.0;
    double envelope_ = 0.0;
};

// What plays the stream: opened by the platform's sound code, it calls the line's
// renderStream from its own thread until it is destroyed.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Samples the device holds after a callback has returned (its own buffering).
    virtual int deviceBufferSamples() const = 0;
};

class AudioKeyingLine;
// Opens a sound output for the line at its sample rate; null with the reason in problem.
using AudioOutputOpener = std::unique_ptr<AudioOutput> (*)(AudioKeyingLine& line,
                                                           std::string& problem);

struct AudioLatency {
    std::int64_t leadMicros = 0;          // keyer's edge to the sample leaving the callback
    std::int64_t deviceBufferMicros = 0;  // the device's own buffer after that
    // Measured for every edge that has been rendered: its sample's time of leaving the callback
    // minus the keyer's edge time.
    std::int64_t measuredMinMicros = 0;
    std::int64_t measuredMaxMicros = 0;
    std::int64_t measuredEdges = 0;
    std::int64_t lateEdges = 0;  // edges that reached the stream after their place had played
};

class AudioKeyingLine : public KeyingLine {
  public:
    static constexpr std::int64_t DEFAULT_LEAD_MICROS = 40000;
    // A key-down after this long with the key up starts a new chain: its edges are placed
    // afresh against the stream's clock.
    static constexpr std::int64_t CHAIN_GAP_MICROS = 1000000;
    static constexpr int QUEUE_SIZE = 8192;

    AudioKeyingLine(Clock& clock, const ToneShape& shape,
                    std::int64_t leadMicros = DEFAULT_LEAD_MICROS);
    ~AudioKeyingLine() override;
    AudioKeyingLine(const AudioKeyingLine&) = delete;
    AudioKeyingLine& operator=(const AudioKeyingLine&) = delete;

    // Opens the output through opener (a null opener: no sound output in this program).
    void open(AudioOutputOpener opener);
    // For tests and benchmarks: an output driven by hand through renderStream.
    void attach(std::unique_ptr<AudioOutput> output);

    // An edge due now.
    void write(int value) override;
    void writeAt(int value, std::int64_t dueSteadyMicros) override;
    int lastValue() const override { return last_; }
    std::string failure() const override { return failure_; }
    bool keysWhenWritten() const override { return false; }
    long lateEdges() const override { return static_cast<long>(lateEdges_.load()); }

    // The output's side: the next `count` samples, asked for at steadyMicros.
    void renderStream(std::int16_t* out, int count, std::int64_t steadyMicros);

    const ToneShape& shape() const { return shape_; }
    // The steady time for an output's callback (a real clock reads it on any thread).
    std::int64_t steadyNow();
    AudioLatency latency() const;
    // Where the last edge was placed on the stream (its half-level sample).
    double lastEdgeSample() const { return lastEdgeSample_; }

  private:
    bool push(const ToneEdge& edge);
    double streamSampleAt(std::int64_t steadyMicros) const;

    Clock& clock_;
    ToneShape shape_;
    std::int64_t leadMicros_ = DEFAULT_LEAD_MICROS;
    int last_ = 0;
    std::string failure_;
    std::unique_ptr<AudioOutput> output_;
    // Program thread's placement of the running chain, on the edges' due times.
    bool chainRunning_ = false;
    std::int64_t chainStartMicros_ = 0;
    double chainStartSample_ = 0.0;
    std::int64_t lastEdgeMicros_ = 0;
    double lastEdgeSample_ = 0.0;
    std::int64_t shortestMarkMicros_ = 0;  // of the running chain: its dot
    std::int64_t candidateMarkMicros_ = 0;
    double lastSetLead_ = 0.0;  // samples ahead of the stream when the placement was last set
    double extraLead_ = 0.0;    // kept for a device that gains on the clock
    // Single-producer single-consumer queue from write() to renderStream().
    std::array<ToneEdge, QUEUE_SIZE> queue_{};
    std::atomic<std::uint32_t> queueHead_{0};
    std::atomic<std::uint32_t> queueTail_{0};
    std::atomic<bool> overflowed_{false};
    // Stream sample number minus the steady time in samples, as the callbacks see it.
    std::atomic<double> streamOffset_{0.0};
    std::atomic<bool> streamSeen_{false};
    std::atomic<std::int64_t> measuredMin_{0};
    std::atomic<std::int64_t> measuredMax_{0};
    std::atomic<std::int64_t> measuredEdges_{0};
    std::atomic<std::int64_t> lateEdges_{0};
    // The output thread's own.
    KeyedTone tone_;
    std::vector<ToneEdge> begun_;
    double offsetEstimate_ = 0.0;
    bool offsetStarted_ = false;
};

}  // namespace trelvik
