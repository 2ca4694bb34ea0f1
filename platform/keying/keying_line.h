// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The transmitter's keying line: the serial port's modem control register. 3 keys down (DTR and
// RTS on), 0 up. Contract: write() never blocks longer than an edge's slack (microseconds) and
// never throws; a line that fails reports it once through failed() and stays up from then on.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace trelvik {

class Clock;
class FrontEnd;

class KeyingLine {
  public:
    virtual ~KeyingLine() = default;
    virtual void write(int value) = 0;
    // The same write for an edge the keyer made on its timeline, due at dueSteadyMicros (at or
    // before now). A line that plays ahead of time (the audio tone) puts the edge there, so its
    // elements keep their lengths however late the keying thread woke; a wire keys now.
    virtual void writeAt(int value, std::int64_t /*dueSteadyMicros*/) { write(value); }
    virtual int lastValue() const = 0;
    // Non-empty once the line has failed (device gone); the text says why, for the screen.
    virtual std::string failure() const { return {}; }
    // False where a write reaches nothing (no port, a port that failed): its lateness is
    // nobody's stall.
    virtual bool keysSomething() const { return failure().empty(); }
    // Whether a late write makes a late edge. A wire keys when it is written; a line that plays
    // ahead of time (the audio tone) keeps the edge's place, and counts in lateEdges() the
    // edges that came after their place had played.
    virtual bool keysWhenWritten() const { return keysSomething(); }
    virtual long lateEdges() const { return 0; }
};

class NullKeyingLine : public KeyingLine {
  public:
    void write(int value) override { last_ = value; }
    bool keysSomething() const override { return false; }
    int lastValue() const override { return last_; }

  private:
    int last_ = 0;
};

struct KeyingEdge {
    std::int64_t micros = 0;  // steady micros since the line was made
    int value = 0;
};

// Takes the edges of a recording line as they come (keying.tsv of a headless run).
class KeyingEdgeSink {
  public:
    virtual ~KeyingEdgeSink() = default;
    virtual void add(const KeyingEdge& edge) = 0;
};

// Keeps every write with its time; headless runs write it out as keying.tsv.
class RecordingKeyingLine : public KeyingLine {
  public:
    explicit RecordingKeyingLine(Clock& clock);
    // Times counted from this steady value (headless runs: the clock's start, 0).
    RecordingKeyingLine(Clock& clock, std::int64_t originSteadyMicros);
    void write(int value) override;
    int lastValue() const override { return last_; }
    const std::vector<KeyingEdge>& edges() const { return edges_; }
    void clear() { edges_.clear(); }
    bool writeTsv(const std::string& path) const;
    // Each edge also goes to sink (null: none); keep false keeps none in edges(), so a long
    // run's memory stays flat.
    void sendTo(KeyingEdgeSink* sink, bool keep) {
        sink_ = sink;
        keep_ = keep;
    }

  private:
    Clock& clock_;
    std::int64_t origin_ = 0;
    std::vector<KeyingEdge> edges_;
    KeyingEdgeSink* sink_ = nullptr;
    bool keep_ = true;
    int last_ = 0;
};

class KeyLineGuard;

// A serial port: DTR and RTS through TIOCMSET in one call. The port is this program's alone
// (a port in use throws, naming the holder); opening sets both lines low at once; a guard
// process lowers them if the program dies (kill -9 included); a port that is not the console
// gets HUPCL and is left at speed B0, so that opening it again raises nothing.
class SerialKeyingLine : public KeyingLine {
  public:
    // Throws std::runtime_error naming the device when it cannot be opened or is in use.
    explicit SerialKeyingLine(const std::string& device);
    ~SerialKeyingLine() override;
    SerialKeyingLine(const SerialKeyingLine&) = delete;
    SerialKeyingLine& operator=(const SerialKeyingLine&) = delete;
    void write(int value) override;
    int lastValue() const override { return last_; }
    std::string failure() const override { return failure_; }
    int descriptor() const { return fd_; }
    // DTR|RTS as read back through TIOCMGET; -1 on failure.
    int readBack() const;

  private:
    void fail(int error);  // records the first failure, closes the line
    int fd_ = -1;
    std::unique_ptr<KeyLineGuard> guard_;
    int last_ = 0;
    std::string device_;
    std::string failure_;
};

// The line of a port whose device could not be opened: keys nothing, says why.
class UnavailableKeyingLine : public KeyingLine {
  public:
    explicit UnavailableKeyingLine(std::string reason) : reason_(std::move(reason)) {}
    void write(int value) override;
    int lastValue() const override { return last_; }
    std::string failure() const override { return reason_; }

  private:
    std::string reason_;
    int last_ = 0;
};

// Another line with a sidetone: the front end's sound follows the key.
class SidetoneKeyingLine : public KeyingLine {
  public:
    SidetoneKeyingLine(std::unique_ptr<KeyingLine> line, FrontEnd& frontEnd, double frequencyHz)
        : line_(std::move(line)), frontEnd_(frontEnd), frequencyHz_(frequencyHz) {}
    void write(int value) override;
    void writeAt(int value, std::int64_t dueSteadyMicros) override;
    int lastValue() const override { return line_->lastValue(); }
    std::string failure() const override { return line_->failure(); }
    bool keysSomething() const override { return line_->keysSomething(); }
    bool keysWhenWritten() const override { return line_->keysWhenWritten(); }
    long lateEdges() const override { return line_->lateEdges(); }
    KeyingLine& inner() { return *line_; }

  private:
    void follow(int value);
    std::unique_ptr<KeyingLine> line_;
    FrontEnd& frontEnd_;
    double frequencyHz_ = 700.0;
    bool sounding_ = false;
};

// Forces every open keying line up; safe to call from a signal handler.
void forceAllKeyingLinesUp();

// The same, and from now on serial and recorded lines stay up whatever they are asked: the
// program is ending by a signal and may still be inside an element. Async-signal-safe.
void holdAllKeyingLinesUp();
// Whether the lines are held up, by an end or by a stop. Async-signal-safe.
bool keyingLinesHeldUp();
// The process is stopped or has just gone on after a stop: every line up and held so until
// releaseKeyingLinesAfterStop(), when the next transmission begins. Async-signal-safe.
void holdKeyingLinesUpAfterStop();
void releaseKeyingLinesAfterStop();

}  // namespace trelvik
