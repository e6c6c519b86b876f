/*
 * Serves the simulated pack over one link at a time, a TCP client or a serial device, from a
 * single poll() loop in run(). Received bytes are gathered into lines, each line goes to the
 * session, and its answers join one output queue that the flood and the modules' own frames also
 * feed. write_pending() drains that queue as far as the descriptor accepts. The session, both
 * buffers, their counters and the flood last for one link, while the pack lives as long as the
 * simulator. Since end_link() can run deep inside a read, a queueing or a write, callers check
 * link_ again afterwards.
 */
#include "simulator.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "link_endpoints.h"
#include "wire_text.h"

namespace bms_simulator {

namespace {

constexpr std::size_t longest_line = 65536;             // bytes without a LF before a cut
// Counts flood bytes only; answers have their own limit below, so a heavy flood cannot get the
// peer dropped.
constexpr std::size_t flood_backlog_limit = 1 << 20;    // flood waits while this much is unsent
constexpr std::size_t reply_backlog_limit = 32U << 20;  // a peer that reads nothing is dropped
constexpr std::size_t write_chunk = 65536;
constexpr auto flood_drain_grace = std::chrono::seconds(5);
constexpr auto serial_retry_delay = std::chrono::seconds(1);
constexpr auto module_tick = std::chrono::milliseconds(100);

void report_error(const std::string& text) {
    std::fprintf(stderr, "bms-simulator: error: %s\n", text.c_str());
}

// Returns false if any step fails; the final name appears only through the rename at the end.
bool write_port_file(const std::string& path, int port) {
    // Written under another name first, so a reader never sees half a number.
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (file == nullptr) return false;
    bool written = std::fprintf(file, "%d\n", port) > 0;
    // fclose() comes first in the condition so the file is closed even when printing failed. Its
    // result counts too, because buffered text may reach the disk only here.
    written = std::fclose(file) == 0 && written;
    return written && std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

Simulator::Simulator(const Options& options)
    : options_(options),
      log_(options.log),
      bms_(options.pack, options.password),
      started_(Clock::now()),
      serial_retry_time_(started_) {
    // The remote network setting takes effect only with TCP; on a serial link it is ignored.
    session_settings_.remote_network = options.tcp_port.has_value() && options.remote_network;
    session_settings_.ask_password_on_open = options.ask_password;
    session_settings_.fixed_bmc = options.bmc_hex;
    if (options.exit_after) {
        exit_time_ = started_ + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(*options.exit_after));
    }
}

Simulator::~Simulator() {
    if (link_ >= 0) close(link_);
    if (listener_ >= 0) close(listener_);
    if (record_fd_ >= 0) close(record_fd_);
}

double Simulator::seconds_since_start() const {
    return std::chrono::duration<double>(Clock::now() - started_).count();
}

// A serial link starts right here, whereas with TCP only the listener is ready and run() starts
// the link on accept. The record file is opened first so that it is ready before any link delivers
// bytes. Any failure ends the program, unlike a later failure to reopen the serial device.
bool Simulator::open_endpoint() {
    if (options_.record_file) {
        record_fd_ = open(options_.record_file->c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (record_fd_ < 0) {
            report_error("cannot open record file " + *options_.record_file + ": " +
                         std::strerror(errno));
            return false;
        }
    }
    std::string error;
    if (options_.tcp_port) {
        int bound_port = 0;
        listener_ = open_tcp_listener(*options_.tcp_port, bound_port, error);
        if (listener_ < 0) {
            report_error(error);
            return false;
        }
        // Written only once the listener is open, so a reader that finds the number can connect at
        // once. It holds the port actually bound.
        if (options_.port_file && !write_port_file(*options_.port_file, bound_port)) {
            report_error("cannot write port file " + *options_.port_file);
            return false;
        }
        log_.note("listening on 127.0.0.1:" + std::to_string(bound_port) + " (" +
                  (options_.remote_network ? "Remote network" : "Direct network") + ")");
        return true;
    }
    int fd = open_serial_device(*options_.serial_device, options_.baud, error);
    if (fd < 0) {
        report_error(error);
        return false;
    }
    start_link(fd, *options_.serial_device + " at " + std::to_string(options_.baud) + " baud, 8N2");
    return true;
}

// Runs after a serial link was lost. Failures are not reported, as they may repeat every second
// until the device is back.
void Simulator::try_open_serial(Clock::time_point now) {
    std::string error;
    int fd = open_serial_device(*options_.serial_device, options_.baud, error);
    if (fd < 0) {
        serial_retry_time_ = now + serial_retry_delay;
        return;
    }
    start_link(fd, *options_.serial_device + " reopened");
}

// Takes ownership of fd, which end_link() closes. link_ is set before anything is queued, because
// queue_lines() may already have to end the link.
void Simulator::start_link(int fd, const std::string& description) {
    link_ = fd;
    log_.note("link open: " + description);
    bms_.link_opened();
    session_.emplace(session_settings_, bms_, log_);
    queue_lines(session_->open(), false);
    if (options_.flood_rate > 0) {
        flood_.emplace(options_.flood_rate, options_.flood_seconds, Clock::now());
        flood_lines_written_ = 0;
        log_.note("flood: " + std::to_string(options_.flood_rate) + " lines/s for " +
                  std::to_string(options_.flood_seconds) + " s");
    }
}

// Needs an open link. Everything belonging to the connection is cleared, so the next peer starts
// with no half-received line and no leftover answers. A running flood is reported here with the
// lines that went out in full.
void Simulator::end_link(std::string_view why) {
    if (!input_.empty()) {
        record(input_ + "\n");
        log_.note("partial line at close: " + printable(input_));
    }
    input_.clear();
    skipping_long_line_ = false;
    close(link_);
    link_ = -1;
    if (flood_) report_flood();
    output_.clear();
    front_written_ = 0;
    queued_bytes_ = 0;
    queued_flood_bytes_ = 0;
    session_.reset();
    log_.note("link closed: " + std::string(why));
    serial_retry_time_ = Clock::now() + serial_retry_delay;
}

// Does nothing without a record file. Short writes are continued; after an error the remaining
// bytes are given up, but the link carries on.
void Simulator::record(std::string_view bytes) {
    if (record_fd_ < 0) return;
    while (!bytes.empty()) {
        ssize_t n = write(record_fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            report_error(std::string("record file write failed: ") + std::strerror(errno));
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// `raw` must end with its LF: it is recorded whole, and exactly one byte is cut off before the
// session sees it.
void Simulator::take_line(std::string_view raw) {
    record(raw);
    const std::string_view line = raw.substr(0, raw.size() - 1);  // without the LF
    log_.note("< " + printable(line));
    queue_lines(session_->answer_line(line, seconds_since_start()), false);
}

void Simulator::receive_bytes() {
    char buffer[65536];
    ssize_t n = read(link_, buffer, sizeof buffer);
    if (n == 0) {
        end_link("the other end closed the link");
        return;
    }
    if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            end_link(std::string("read failed: ") + std::strerror(errno));
        }
        return;
    }
    std::string_view data(buffer, static_cast<std::size_t>(n));
    // One read may hold several lines or part of one. With "AB\nCD", "AB\n" is taken at once and
    // "CD" waits in input_ for the next read. The link is checked on each pass because answering a
    // line can end it.
    while (!data.empty() && link_ >= 0) {
        const std::size_t end = data.find('\n');
        const std::string_view piece = data.substr(0, end == std::string_view::npos ? data.size() : end + 1);
        data.remove_prefix(piece.size());
        // Pieces of an overlong line are discarded up to and including its LF; the piece after
        // that is treated as a new line.
        if (skipping_long_line_) {
            skipping_long_line_ = end == std::string_view::npos;
            continue;
        }
        input_.append(piece);
        if (end != std::string_view::npos) {
            take_line(input_);
            // Tested only when no LF has arrived: 60000 waiting bytes completed by 10000 more that
            // end in LF are still taken as one line.
            input_.clear();
        } else if (input_.size() > longest_line) {
            record(input_ + "\n");
            log_.note("ignored: line longer than " + std::to_string(longest_line) +
                      " bytes, cut; the rest up to the next LF is dropped");
            input_.clear();
            skipping_long_line_ = true;
        }
    }
}

// Lines must carry a two-byte ending, which the log leaves out. Flood lines are not logged. May
// end the link.
void Simulator::queue_lines(const std::vector<std::string>& lines, bool flood) {
    for (const std::string& line : lines) {
        if (!flood) log_.note("> " + printable(line.substr(0, line.size() - 2)));
        queued_bytes_ += line.size();
        if (flood) queued_flood_bytes_ += line.size();
        output_.push_back({line, flood});
    }
    if (queued_bytes_ - queued_flood_bytes_ > reply_backlog_limit) {
        end_link("the peer reads nothing; more than 32 MiB of answers are waiting");
    }
}

// Returns whether the link is still open. Queued lines are joined into chunks of about 64 KiB to
// save system calls, and front_written_ remembers how much of the first line has already gone out.
bool Simulator::write_pending() {
    std::string chunk;
    while (link_ >= 0 && !output_.empty()) {
        chunk.clear();
        std::size_t skip = front_written_;
        for (const QueuedLine& line : output_) {
            chunk.append(line.text, skip);
            skip = 0;
            if (chunk.size() >= write_chunk) break;
        }
        ssize_t n = write(link_, chunk.data(), chunk.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            // Not an error: the descriptor takes no more for now, and run() watches for POLLOUT
            // while output remains.
            if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
            end_link(std::string("write failed: ") + std::strerror(errno));
            return false;
        }
        auto left = static_cast<std::size_t>(n);
        // Shares the written bytes out over the queue. If 10 of the front line's 30 bytes were
        // already out and 25 more are written, 20 finish that line and the other 5 become
        // front_written_ for the next.
        while (left > 0) {
            QueuedLine& front = output_.front();
            const std::size_t remaining = front.text.size() - front_written_;
            if (left < remaining) {
                front_written_ += left;
                break;
            }
            left -= remaining;
            // A line is deducted in full only once it is finished, so the counters include the
            // sent part of the front line.
            queued_bytes_ -= front.text.size();
            if (front.flood) {
                queued_flood_bytes_ -= front.text.size();
                // A flood line already begun may finish after the flood was reported; it is then
                // no longer counted.
                if (flood_) ++flood_lines_written_;
            }
            output_.pop_front();
            front_written_ = 0;
        }
        if (static_cast<std::size_t>(n) < chunk.size()) return true;  // the kernel buffer is full
    }
    return link_ >= 0;
}

// Queues the lines due by now, then decides whether the flood is over: either all of it has gone
// out, or the grace period after its end has passed.
void Simulator::advance_flood(Clock::time_point now) {
    if (!flood_ || !session_) return;
    std::vector<std::string> lines;
    // Tracked locally because the new lines reach the queue, and its counters, only after the
    // loop.
    std::size_t pending = queued_flood_bytes_;
    for (std::uint64_t due = flood_->lines_due(now); due > 0 && pending < flood_backlog_limit; --due) {
        const CanFrame frame = flood_->next_frame(bms_, seconds_since_start());
        lines.push_back(session_->frame_line(frame, flood_->produced()));
        pending += lines.back().size();
    }
    // Flood lines do not count towards the answer limit, so this call does not end the link and
    // flood_ stays valid below.
    queue_lines(lines, true);
    if (now < flood_->end_time()) return;
    if (flood_->lines_due(now) == 0 && queued_flood_bytes_ == 0) {
        report_flood();
    } else if (now >= flood_->end_time() + flood_drain_grace) {
        // The peer reads too slowly: what has not begun to go out is not sent.
        for (auto line = output_.begin(); line != output_.end();) {
            // A line partly written must be completed, or the peer would see its beginning run
            // into the next line.
            const bool started = line == output_.begin() && front_written_ > 0;
            if (line->flood && !started) {
                queued_bytes_ -= line->text.size();
                queued_flood_bytes_ -= line->text.size();
                line = output_.erase(line);
            } else {
                ++line;
            }
        }
        log_.note("flood: the peer did not take every line in time; the rest is dropped");
        report_flood();
    }
}

// Flushed at once because stdout is usually block-buffered when it is not a terminal, and a
// waiting reader would not get the count. Resetting flood_ keeps it from being reported twice.
void Simulator::report_flood() {
    std::printf("%llu\n", static_cast<unsigned long long>(flood_lines_written_));
    std::fflush(stdout);
    log_.note("flood: " + std::to_string(flood_lines_written_) + " lines sent");
    flood_.reset();
}

void Simulator::send_module_frames(Clock::time_point now) {
    if (!options_.module_frames || link_ < 0 || !session_ || now < next_module_tick_) return;
    // Counted from now rather than from the missed tick, so a delay is not followed by a burst of
    // catch-up calls.
    next_module_tick_ = now + module_tick;
    std::vector<std::string> lines;
    for (const CanFrame& frame : bms_.module_frames(seconds_since_start())) lines.push_back(session_->frame_line(frame));
    if (!lines.empty()) queue_lines(lines, false);
}

// Picks the earliest pending deadline, at most one second away.
int Simulator::poll_timeout_ms(Clock::time_point now) const {
    Clock::time_point wake = now + std::chrono::seconds(1);
    if (link_ >= 0) wake = std::min(wake, next_module_tick_);
    if (exit_time_) wake = std::min(wake, *exit_time_);
    if (options_.serial_device && link_ < 0) wake = std::min(wake, serial_retry_time_);
    if (flood_) {
        // With the backlog full no line can be produced, so an overdue line time would only make
        // the loop spin; POLLOUT wakes it instead.
        if (queued_flood_bytes_ < flood_backlog_limit) wake = std::min(wake, flood_->next_line_time());
        wake = std::min(wake, now >= flood_->end_time() ? flood_->end_time() + flood_drain_grace
                                                       : flood_->end_time());
    }
    if (wake <= now) return 0;
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(wake - now).count();
    // Rounded up: 1200 microseconds become 2 ms. Rounding down would wake the loop before the
    // deadline, and turn the last fraction of a millisecond into repeated zero timeouts.
    return static_cast<int>((micros + 999) / 1000);
}

// Returns 1 if the endpoint cannot be opened or poll() fails, and 0 once the exit time is reached.
// Due frames are queued and written before polling, so the events asked for match what is still
// waiting.
int Simulator::run() {
    if (!open_endpoint()) return 1;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (exit_time_ && now >= *exit_time_) break;
        if (options_.serial_device && link_ < 0 && now >= serial_retry_time_) try_open_serial(now);
        advance_flood(now);
        send_module_frames(now);
        if (link_ >= 0 && !output_.empty()) write_pending();

        pollfd watched[2];
        nfds_t count = 0;
        if (link_ >= 0) {
            // POLLOUT is requested only with output waiting; an idle link is nearly always
            // writable and would wake poll() immediately.
            watched[count++] = {link_, static_cast<short>(POLLIN | (output_.empty() ? 0 : POLLOUT)), 0};
        } else if (listener_ >= 0) {
            watched[count++] = {listener_, POLLIN, 0};  // one client at a time
        }
        int ready = poll(watched, count, poll_timeout_ms(Clock::now()));
        if (ready < 0) {
            if (errno == EINTR) continue;
            report_error(std::string("poll failed: ") + std::strerror(errno));
            return 1;
        }
        // With nothing to watch, as while a serial device is gone, poll() serves as a plain sleep.
        if (ready == 0 || count == 0) continue;
        const short events = watched[0].revents;
        if (watched[0].fd == listener_) {
            std::string peer;
            std::string error;
            int fd = accept_client(listener_, peer, error);
            if (fd >= 0) start_link(fd, "client " + peer);
            if (!error.empty()) report_error(error);
            continue;
        }
        if (events & POLLIN) receive_bytes();
        // receive_bytes() may have closed the link, hence the check before each further event.
        if (link_ >= 0 && (events & POLLOUT)) write_pending();
        if (link_ >= 0 && (events & (POLLERR | POLLNVAL))) end_link("link error");
        // A hang-up that comes with readable data waits: later passes read the rest first, and the
        // link ends when a read finds nothing more or only POLLHUP is left.
        if (link_ >= 0 && (events & POLLHUP) && !(events & POLLIN)) end_link("hang-up");
    }
    if (link_ >= 0) {
        write_pending();
        end_link("--exit-after reached");
    }
    return 0;
}

}  // namespace bms_simulator
