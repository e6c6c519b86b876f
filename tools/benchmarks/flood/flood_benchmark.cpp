// The real Qt program (QtPlatform, its window views and event loop, offscreen) under a TCP flood from
// the BMS simulator: lines per second received, whether any flood line was lost (the sequence numbers
// the simulator adds, against the count it prints), the CPU time and peak memory of the process, and
// whether the 100 ms status refresh stayed on time. A benchmark run by hand (see docs/performance.md),
// not a test: it asserts nothing about time.
//
//   bms-flood-benchmark [--rate N] [--seconds S] [--debug-window] [--cell-view] [--release VERSION]
//                       [--simulator PATH]
//
// Defaults: 20000 lines/s for 10 s, debug message window closed, cell view off, the newest release,
// the simulator built beside this program. Exit status 0 when every flood line arrived in order,
// 1 when some were lost or the run did not complete, 2 for a bad command line.
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "app/release.h"
#include "ui/qt/qt_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    long rate = 20000;
    long seconds = 10;
    bool debug_window = false;
    bool cell_view = false;
    std::string release = "20250101";
    QString simulator;
};

std::optional<Options> parse_options(int argc, char** argv) {
    Options o;
    o.simulator = QCoreApplication::applicationDirPath() + "/bms-simulator";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--rate" && has_value)
            o.rate = std::atol(argv[++i]);
        else if (arg == "--seconds" && has_value)
            o.seconds = std::atol(argv[++i]);
        else if (arg == "--release" && has_value)
            o.release = argv[++i];
        else if (arg == "--simulator" && has_value)
            o.simulator = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--debug-window")
            o.debug_window = true;
        else if (arg == "--cell-view")
            o.cell_view = true;
        else
            return std::nullopt;
    }
    if (o.rate < 1 || o.rate > 1000000 || o.seconds < 1 || o.seconds > 3600) return std::nullopt;
    return o;
}

double seconds_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long peak_rss_kib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Runs the event loop, as the program's own exec() does, until done() holds or the time is up.
bool run_until(const std::function<bool()>& done, int timeout_ms) {
    if (done()) return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    check.start(20);
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// The flood lines among the received lines: they carry a seventh field, the simulator's sequence
// number from 1. Counted as the program logs each line, before it is dispatched.
struct FloodLines {
    std::int64_t seen = 0;
    std::int64_t last = 0;
    std::int64_t out_of_order = 0;  // a number other than the one after the last
    Clock::time_point first_time, last_time;

    void note(std::string_view line) {
        int field = 1;
        size_t start = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] != ',') continue;
            if (field == 7) {
                record(line.substr(start, i - start));
                return;
            }
            ++field;
            start = i + 1;
        }
    }
    void record(std::string_view number) {
        std::int64_t n = 0;
        for (char c : number) {
            if (c < '0' || c > '9') return;
            n = n * 10 + (c - '0');
        }
        const auto now = Clock::now();
        if (seen == 0) first_time = now;
        last_time = now;
        if (n != last + 1) ++out_of_order;
        last = n;
        ++seen;
    }
};

// The intervals between the status refresh timer's ticks while the flood lasts.
// A refresh interval above this is late: the 100 ms refresh may slip by a fifth, not more.
constexpr double late_interval_ms = 120;

struct Ticks {
    bool recording = false;
    Clock::time_point since;
    std::optional<Clock::time_point> previous;
    std::vector<double> intervals_ms;
    std::vector<std::pair<double, double>> late;  // seconds since the connect, interval ms

    void tick() {
        const auto now = Clock::now();
        if (recording && previous) {
            const double ms = seconds_between(*previous, now) * 1000.0;
            intervals_ms.push_back(ms);
            if (ms > late_interval_ms) late.emplace_back(seconds_between(since, now), ms);
        }
        previous = now;
    }
};

void print_tick_summary(const Ticks& ticks, int period_ms) {
    std::vector<double> ms = ticks.intervals_ms;
    if (ms.empty()) {
        std::printf("status refresh   no ticks recorded\n");
        return;
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * (ms.size() - 1)))]; };
    const long late = std::count_if(ms.begin(), ms.end(), [&](double v) { return v > late_interval_ms; });
    std::printf(
        "status refresh   %zu intervals of %d ms: mean %.1f ms, median %.1f, p99 %.1f, max %.1f; %ld over %.0f ms\n",
        ms.size(), period_ms, sum / static_cast<double>(ms.size()), at(0.5), at(0.99), ms.back(), late,
        late_interval_ms);
    for (const auto& [at, interval] : ticks.late) std::printf("                 late: %.0f ms at %.2f s\n", interval, at);
    std::printf("                 on time: %s\n", late == 0 ? "yes" : "no");
}

int run(const Options& o) {
    QTemporaryDir dir;
    // The simulator: Direct network, the flood as soon as the program's link opens.
    const QString port_file = dir.filePath("port");
    QProcess simulator;
    simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    simulator.start(o.simulator, {"--tcp", "0", "--port-file", port_file, "--network", "direct", "--flood",
                                  QString::number(o.rate), "--flood-seconds", QString::number(o.seconds),
                                  "--exit-after", QString::number(o.seconds + 60)});
    if (!simulator.waitForStarted(5000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(o.simulator));
        return 1;
    }
    QByteArray simulator_out;
    QObject::connect(&simulator, &QProcess::readyReadStandardOutput,
                     [&] { simulator_out += simulator.readAllStandardOutput(); });
    int port = 0;
    run_until(
        [&] {
            QFile f(port_file);
            if (f.open(QIODevice::ReadOnly)) port = f.readAll().trimmed().toInt();
            return port > 0;
        },
        5000);
    if (port <= 0) {
        std::fprintf(stderr, "the simulator did not listen\n");
        return 1;
    }

    // The program, with settings for a direct TCP link to the simulator.
    QFile settings(dir.filePath("bms_user.txt"));
    if (!settings.open(QIODevice::WriteOnly)) return 1;
    settings.write(("127.0.0.1," + std::to_string(port) + ",123456,100000000,1,3,1,1,").c_str());
    settings.close();
    const bms::Release* release = bms::find_release(o.release);
    if (!release) {
        std::fprintf(stderr, "no release %s\n", o.release.c_str());
        return 2;
    }
    auto platform = std::make_unique<ui::QtPlatform>(dir.path().toStdString());
    auto program = std::make_unique<bms::Program>(*platform, *release);
    bms::Program& p = *program;
    platform->on_user_close = [&p](const std::string& window) { p.close_window_by_user(window); };
    p.start();
    ui::Window& main = p.main();

    FloodLines flood;
    auto logged = p.hooks.log_received_line;
    p.hooks.log_received_line = [&flood, logged](const std::string& line) {
        flood.note(line);
        if (logged) logged(line);
    };
    Ticks ticks;
    ui::Timer& refresh = main.timer("系统状态刷新定时器");
    auto refresh_tick = refresh.on_tick;
    refresh.on_tick = [&ticks, refresh_tick] {
        ticks.tick();
        if (refresh_tick) refresh_tick();
    };

    if (o.debug_window) {
        main.control("Debug按钮").user_click();
        if (!p.window("DebugMessageWindow")) {
            std::fprintf(stderr, "the debug message window did not open\n");
            return 1;
        }
    }
    run_until([] { return false; }, 1000);  // windows shown, start-up settled

    const long rss_before = peak_rss_kib();
    const double cpu_before = cpu_seconds();
    const std::int64_t lines_before = p.state.received_line_count;
    const auto connect_time = Clock::now();
    ticks.since = connect_time;
    ticks.recording = true;
    main.control("通信按钮").user_click();
    if (o.cell_view) main.control("读取单体信息选择框").user_click();

    const std::int64_t expected = static_cast<std::int64_t>(o.rate) * o.seconds;
    const auto printed = [&]() -> std::optional<std::int64_t> {
        const QByteArray text = simulator_out.trimmed();
        if (text.isEmpty() || !simulator_out.endsWith('\n')) return std::nullopt;
        return text.toLongLong();
    };
    const bool finished = run_until(
        [&] {
            const auto sent = printed();
            return sent && flood.seen >= *sent;
        },
        static_cast<int>((o.seconds + 30) * 1000));
    ticks.recording = false;
    const double cpu_used = cpu_seconds() - cpu_before;
    const auto end_time = Clock::now();
    const std::int64_t lines_received = p.state.received_line_count - lines_before;
    const long rss_after = peak_rss_kib();

    main.control("通信按钮").user_click();  // disconnect
    simulator.terminate();
    simulator.waitForFinished(3000);

    const auto sent = printed();
    const double flood_seconds = flood.seen > 1 ? seconds_between(flood.first_time, flood.last_time) : 0.0;
    const double wall = seconds_between(connect_time, end_time);
    std::printf("release %s, %ld lines/s for %ld s, debug message window %s, cell view %s\n", release->version.c_str(),
                o.rate, o.seconds, o.debug_window ? "open" : "closed", o.cell_view ? "on" : "off");
    std::printf("flood lines      expected %lld, simulator sent %s, program received %lld, out of order %lld\n",
                static_cast<long long>(expected), sent ? std::to_string(*sent).c_str() : "(no count)",
                static_cast<long long>(flood.seen), static_cast<long long>(flood.out_of_order));
    std::printf("all lines        received_line_count +%lld (flood lines and the answers to polls)\n",
                static_cast<long long>(lines_received));
    if (flood_seconds > 0)
        std::printf("rate             %.0f lines/s received (first to last flood line, %.2f s)\n",
                    static_cast<double>(flood.seen - 1) / flood_seconds, flood_seconds);
    std::printf("cpu              %.2f s in %.2f s from connect to the last line (%.0f %% of one core)\n", cpu_used,
                wall, wall > 0 ? 100.0 * cpu_used / wall : 0.0);
    std::printf("peak rss         %ld KiB (%ld KiB before connecting)\n", rss_after, rss_before);
    print_tick_summary(ticks, 100);
    const bool complete = finished && sent && *sent == expected && flood.seen == *sent && flood.out_of_order == 0;
    std::printf("result           %s\n", complete ? "every flood line received, in order"
                                                  : "INCOMPLETE: flood lines lost, out of order or not sent");

    program.reset();
    platform.reset();
    return complete ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const std::optional<Options> options = parse_options(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: bms-flood-benchmark [--rate N] [--seconds S] [--debug-window] [--cell-view]\n"
                     "                           [--release VERSION] [--simulator PATH]\n");
        return 2;
    }
    return run(*options);
}
