// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A faulty relay between a rig program and rigctld, on a localhost port of its own: it passes
// everything on, or drops its connections, holds what comes for a while before passing it on
// (a rig that answers late), or swallows it (a rig that hangs). What it holds for a connection
// goes with that connection when it ends. It counts the connections made to it.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace trelvik::test {

class RigRelay {
  public:
    enum class Mode { PASS, DELAY, BLACKHOLE };

    explicit RigRelay(int rigctldPort) : upstream_(rigctldPort) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listen_, 16) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
        wakeRead_ = ends[0];
        wakeWrite_ = ends[1];
        thread_ = std::thread([this] { loop(); });
    }
    ~RigRelay() {
        stop_ = true;
        wake();
        if (thread_.joinable()) thread_.join();
        for (Pair& pair : pairs_) closePair(pair);
        for (int fd : {listen_, wakeRead_, wakeWrite_}) {
            if (fd >= 0) ::close(fd);
        }
    }
    RigRelay(const RigRelay&) = delete;
    RigRelay& operator=(const RigRelay&) = delete;

    int port() const { return port_; }
    std::string address() const { return "localhost:" + std::to_string(port_); }
    // How every connection, old and new, is served from now on.
    void setMode(Mode mode, std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
        std::lock_guard<std::mutex> lock(mutex_);
        mode_ = mode;
        delay_ = delay;
        wake();
    }
    // Ends every connection now (both sides closed, what was held thrown away).
    void dropConnections() {
        std::lock_guard<std::mutex> lock(mutex_);
        dropAsked_ = true;
        wake();
    }
    // The connections there are now swallow everything from now on (a hung rig behind them);
    // new ones are served as the mode says.
    void stallConnections() {
        std::lock_guard<std::mutex> lock(mutex_);
        stallAsked_ = true;
        wake();
    }
    int connections() const { return accepted_.load(); }

  private:
    struct Held {
        std::chrono::steady_clock::time_point due;
        std::string bytes;
    };
    struct Pair {
        int client = -1;
        int rig = -1;
        std::deque<Held> toRig;
        std::deque<Held> toClient;
        bool done = false;
        bool stalled = false;
    };

    static sockaddr_in loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        return address;
    }
    void wake() {
        const char byte = 'w';
        if (wakeWrite_ >= 0 && ::write(wakeWrite_, &byte, 1) < 0) {
            // full: the loop is awake anyway
        }
    }
    static void closePair(Pair& pair) {
        for (int* fd : {&pair.client, &pair.rig}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
        pair.toRig.clear();
        pair.toClient.clear();
        pair.done = true;
    }
    void accept() {
        const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        ++accepted_;
        const int rig = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = loopback(upstream_);
        if (::connect(rig, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            // rigctld is not there: the client sees its connection end at once
            ::close(rig);
            ::close(client);
            return;
        }
        Pair pair;
        pair.client = client;
        pair.rig = rig;
        pairs_.push_back(std::move(pair));
    }
    // Reads what came on from and holds it for to; false when from has ended.
    bool take(int from, std::deque<Held>& queue, Mode mode, std::chrono::milliseconds delay) {
        char chunk[4096];
        const ssize_t got = ::read(from, chunk, sizeof chunk);
        if (got <= 0) return false;
        if (mode == Mode::BLACKHOLE) return true;
        const auto due = std::chrono::steady_clock::now() +
                         (mode == Mode::DELAY ? delay : std::chrono::milliseconds(0));
        queue.push_back({due, std::string(chunk, static_cast<std::size_t>(got))});
        return true;
    }
    // Passes on what is due; false when to has ended.
    static bool give(int to, std::deque<Held>& queue) {
        const auto now = std::chrono::steady_clock::now();
        while (!queue.empty() && queue.front().due <= now) {
            const std::string& bytes = queue.front().bytes;
            if (::send(to, bytes.data(), bytes.size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(bytes.size())) {
                return false;
            }
            queue.pop_front();
        }
        return true;
    }
    void loop() {
        while (!stop_) {
            pairs_.remove_if([](const Pair& pair) { return pair.done; });
            std::vector<pollfd> fds = {{wakeRead_, POLLIN, 0}, {listen_, POLLIN, 0}};
            auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            for (Pair& pair : pairs_) {
                fds.push_back({pair.client, POLLIN, 0});
                fds.push_back({pair.rig, POLLIN, 0});
                for (auto* queue : {&pair.toRig, &pair.toClient}) {
                    if (!queue->empty() && queue->front().due < next) next = queue->front().due;
                }
            }
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                next - std::chrono::steady_clock::now());
            ::poll(fds.data(), fds.size(), std::max<int>(0, static_cast<int>(wait.count()) + 1));
            if (fds[0].revents & POLLIN) {
                char drain[64];
                while (::read(wakeRead_, drain, sizeof drain) > 0) {
                }
            }
            // What the test asked holds for everything read from now on: a test's ask waits
            // for this turn to end, so that what a program sends after it is served so.
            std::lock_guard<std::mutex> lock(mutex_);
            const Mode mode = mode_;
            const std::chrono::milliseconds delay = delay_;
            if (dropAsked_.exchange(false)) {
                for (Pair& pair : pairs_) closePair(pair);
            }
            if (stallAsked_.exchange(false)) {
                for (Pair& pair : pairs_) pair.stalled = true;
            }
            std::size_t at = 2;
            for (Pair& pair : pairs_) {
                if (at + 1 >= fds.size()) break;
                const short fromClient = fds[at].revents;
                const short fromRig = fds[at + 1].revents;
                at += 2;
                if (pair.done) continue;
                bool alive = true;
                const Mode its = pair.stalled ? Mode::BLACKHOLE : mode;
                if (fromClient & (POLLIN | POLLHUP | POLLERR)) {
                    alive = take(pair.client, pair.toRig, its, delay);
                }
                if (alive && (fromRig & (POLLIN | POLLHUP | POLLERR))) {
                    alive = take(pair.rig, pair.toClient, its, delay);
                }
                alive = alive && give(pair.rig, pair.toRig) && give(pair.client, pair.toClient);
                if (!alive) closePair(pair);
            }
            // New connections last, so that they are served as now asked.
            if (fds[1].revents & POLLIN) accept();
        }
    }

    const int upstream_;
    int listen_ = -1;
    int port_ = 0;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::mutex mutex_;
    Mode mode_ = Mode::PASS;
    std::chrono::milliseconds delay_{0};
    std::atomic<bool> dropAsked_{false};
    std::atomic<bool> stallAsked_{false};
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::list<Pair> pairs_;  // the loop's own
    std::thread thread_;
};

}  // namespace trelvik::test
