// Every window of every release, started in one language and switched to the other by the user's
// click on the language radio, each opened from its MainWindow button, with every page of every tab set (nested sets too) brought up the way
// a user does, by a click on its tab: every control the model shows on that page is a visible widget
// of a non-empty size at the model's place, with the model's caption. The view makes a page's widgets
// only when the page first comes up, so this is what a user sees of a page made late.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <map>
#include <set>

#include "running_program.h"
#include "ui/qt/qt_text.h"
#include "window_pages.h"

using namespace bms::integration;

namespace {

// The model shows the control now: it and every container up to the window are visible, and each
// tab set on the way shows the page it sits on.
bool shown_by_model(const ui::Window& window, const ui::Control& control) {
    const ui::Control* at = &control;
    for (size_t step = 0; at && step <= window.controls().size(); ++step) {
        if (!at->visible()) return false;
        const ui::Control* parent = window.find(at->parent);
        if (parent && parent->kind() == ui::ControlKind::tabs && parent->index() != at->page) return false;
        if (at->parent.empty()) return true;
        at = parent;
    }
    return false;
}

// The caption a widget shows, for the kinds whose model text is a caption.
bool shown_caption(const ui::Control& c, QWidget* w, QString& caption) {
    switch (c.kind()) {
        case ui::ControlKind::label:
            caption = static_cast<QLabel*>(w)->text();
            return true;
        case ui::ControlKind::button:
        case ui::ControlKind::check:
        case ui::ControlKind::radio:
            caption = static_cast<QAbstractButton*>(w)->text();
            return true;
        case ui::ControlKind::group:
            caption = static_cast<QGroupBox*>(w)->title();
            return true;
        default:
            return false;
    }
}

QString rect_text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// What is wrong with the widget of a control the model shows; empty when nothing is.
QStringList faults_of(const ui::Control& c, QWidget* w) {
    if (!w) return {QStringLiteral("no widget")};
    QStringList faults;
    if (!w->isVisible()) faults << QStringLiteral("not visible");
    if (w->width() <= 0 || w->height() <= 0) faults << QStringLiteral("no size");
    const QRect place(c.left(), c.top(), std::max(0, c.width()), std::max(0, c.height()));
    if (c.has_geometry() && w->geometry() != place)
        faults << QStringLiteral("at %1, not %2").arg(rect_text(w->geometry()), rect_text(place));
    QString caption;
    const QString want = ui::to_display_text(c.text());
    if (shown_caption(c, w, caption) && caption != want)
        faults << QStringLiteral("caption \"%1\", not \"%2\"").arg(caption, want);
    if (c.kind() == ui::ControlKind::tabs) {
        auto* tabs = static_cast<QTabWidget*>(w);
        for (int n = 0; n < static_cast<int>(c.pages().size()); ++n)
            if (n >= tabs->count() || tabs->tabText(n) != ui::to_display_text(c.pages()[n]))
                faults << QStringLiteral("tab %1 not \"%2\"").arg(n).arg(ui::to_display_text(c.pages()[n]));
    }
    return faults;
}

// Checks each page as it comes up; a control is reported once, where it was first found wrong,
// and a control inside a wrong container is counted with the container, not reported of its own.
class ModelWalk {
public:
    explicit ModelWalk(RunningProgram& run) : run_(run) {}

    void walk(ui::Window& window, const QString& prefix) {
        const QString name = QString::fromStdString(window.name());
        QWidget* view = run_.platform->view_of(window);
        visit_every_page(run_, window, problems, [&](const QString& set, int page) {
            check(window, view,
                  prefix + " " + (set.isEmpty() ? name : QStringLiteral("%1 %2 page %3").arg(name, set).arg(page)));
        });
    }

    QStringList problems;
    int pages = 0;

private:
    void check(const ui::Window& window, QWidget* view, const QString& where) {
        ++pages;
        std::map<QString, QWidget*> widgets;
        for (QWidget* w : view->findChildren<QWidget*>())
            if (!w->accessibleDescription().isEmpty()) widgets[w->accessibleDescription()] = w;
        std::map<const ui::Control*, QStringList> wrong;
        for (const ui::Control* c : window.controls()) {
            if (!shown_by_model(window, *c)) continue;
            auto it = widgets.find(QString::fromStdString(c->name()));
            QStringList faults = faults_of(*c, it == widgets.end() ? nullptr : it->second);
            if (!faults.isEmpty()) wrong[c] = faults;
        }
        for (const ui::Control* c : window.controls()) {
            auto found = wrong.find(c);
            if (found == wrong.end() || wrong_container(window, *c, wrong)) continue;
            const QStringList& faults = found->second;
            const QString key = QString::fromStdString(window.name() + "/" + c->name());
            if (!reported_.insert(key).second) continue;
            int inside = 0;
            for (const auto& other : wrong)
                if (other.first != c && within(window, *other.first, *c)) ++inside;
            QString line = where + ": " + QString::fromStdString(c->name()) + ": " + faults.join(", ");
            if (inside > 0) line += QStringLiteral(" (with the %1 controls inside it)").arg(inside);
            problems << line;
        }
    }

    // Whether inner lies inside outer (any depth).
    static bool within(const ui::Window& window, const ui::Control& inner, const ui::Control& outer) {
        const ui::Control* at = window.find(inner.parent);
        for (size_t step = 0; at && step < window.controls().size(); ++step, at = window.find(at->parent))
            if (at == &outer) return true;
        return false;
    }

    static bool wrong_container(const ui::Window& window, const ui::Control& c,
                                const std::map<const ui::Control*, QStringList>& wrong) {
        for (const auto& other : wrong)
            if (other.first != &c && within(window, c, *other.first)) return true;
        return false;
    }

    RunningProgram& run_;
    std::set<QString> reported_;
};

}  // namespace

class PageWalkTest : public QObject {
    Q_OBJECT

private slots:
    void every_page_shows_what_the_model_shows_data() {
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("start_language");  // of the settings file
        QTest::addColumn<QString>("radio");           // the user's switch before the walk
        for (const bms::Release& r : bms::all_releases()) {
            const QString version = QString::fromStdString(r.version);
            QTest::newRow(qPrintable(version + " chinese")) << version << "0" << QString::fromUtf8("简体中文单选框");
            QTest::newRow(qPrintable(version + " english")) << version << "1" << QString::fromUtf8("英文单选框");
        }
    }

    void every_page_shows_what_the_model_shows() {
        QFETCH(QString, release);
        QFETCH(QString, start_language);
        QFETCH(QString, radio);
        const std::string version = release.toStdString();
        RunningProgram run(Settings::in_language(start_language).text(), version.c_str(), factory_files);
        QVERIFY(shown_and_settled(run));
        const QByteArray radio_name = radio.toUtf8();
        QVERIFY2(click_language(run, radio_name.constData()), radio_name.constData());

        ModelWalk walk(run);
        const QString prefix = QString::fromStdString(version);
        for (const QString& name : defined_windows()) {
            const std::string code_name = name.toStdString();
            ui::Window* window = open_window(run, code_name, walk.problems);
            if (!window) continue;  // not in this release
            walk.walk(*window, prefix);
            if (code_name != "MainWindow") run.p().destroy_window(code_name);
        }
        QVERIFY(walk.pages > 1);
        QVERIFY2(walk.problems.isEmpty(), qPrintable("\n" + walk.problems.join("\n")));
    }
};

QTEST_MAIN(PageWalkTest)
#include "page_walk_test.moc"
