#pragma once
// Checks of the captions a window shows, measured on the real widgets: characters the font cannot
// draw, captions that need more room than their control gives them (with the widget's own font, the
// style's margins and word wrap), and captions cut off by a container or the window's edge.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace bms::integration {

// Characters of text the font cannot draw (they would show as boxes).
inline QString missing_glyphs(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    QString missing;
    for (char32_t c : text.toUcs4())
        if (c > ' ' && !metrics.inFontUcs4(c)) missing += QString::fromUcs4(&c, 1);
    return missing;
}

struct Caption {
    QString text;
    QFont font;
};

// The texts a widget shows and the fonts it draws them in.
inline QList<Caption> captions_of(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) return {{label->text(), label->font()}};
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return {{button->text(), button->font()}};
    if (auto* group = qobject_cast<QGroupBox*>(w)) return {{group->title(), group->font()}};
    if (auto* combo = qobject_cast<QComboBox*>(w)) return {{combo->currentText(), combo->font()}};
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->echoMode() == QLineEdit::Normal ? QList<Caption>{{edit->text(), edit->font()}} : QList<Caption>{};
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) return {{edit->toPlainText(), edit->font()}};
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        QList<Caption> all;
        for (int i = 0; i < tabs->count(); ++i) all.append({tabs->tabText(i), tabs->tabBar()->font()});
        return all;
    }
    return {};
}

// "control: characters" for every visible caption of the window with characters its font lacks.
inline QStringList captions_with_missing_glyphs(QWidget* view) {
    QStringList found;
    const QString title = missing_glyphs(view->font(), view->windowTitle());
    if (!title.isEmpty()) found << "window title: " + title;
    for (QWidget* w : view->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->accessibleDescription().isEmpty()) continue;
        for (const Caption& caption : captions_of(w)) {
            const QString missing = missing_glyphs(caption.font, caption.text);
            if (!missing.isEmpty()) found << w->accessibleDescription() + ": " + missing;
        }
    }
    return found;
}

// Tabs whose captions do not fit their bar (hidden behind scroll arrows or cut off).
inline QStringList tabs_out_of_sight(QTabWidget* tabs) {
    QStringList out;
    QTabBar* bar = tabs->tabBar();
    const int padding = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect tab = bar->tabRect(i);
        const QSize text = bar->fontMetrics().size(Qt::TextShowMnemonic, tabs->tabText(i));
        if (!bar->rect().contains(tab) || text.width() + padding / 2 > tab.width() || text.height() > tab.height())
            out << tabs->accessibleDescription() + ": " + tabs->tabText(i);
    }
    return out;
}

// Where a control draws its caption: the room it has and the rectangle the caption takes there,
// both in the widget's coordinates. False for widgets without a caption to measure.
struct CaptionRoom {
    QString text;
    QRect room;
    QRect needed;
};

inline QRect centred(QSize size, const QRect& room) {
    return QRect(room.left() + (room.width() - size.width()) / 2, room.top() + (room.height() - size.height()) / 2,
                 size.width(), size.height());
}

inline bool caption_room(QWidget* w, CaptionRoom& out) {
    QStyle* style = w->style();
    const QFontMetrics metrics(w->font());
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty()) return false;
        out.text = label->text();
        out.room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        out.needed = metrics.boundingRect(out.room, flags, out.text);
        return true;
    }
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        if (button->text().isEmpty()) return false;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        out.text = option.text;
        out.room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        QSize size = metrics.size(Qt::TextShowMnemonic, out.text);
        if (!option.icon.isNull()) size.rwidth() += option.iconSize.width() + 4;
        out.needed = centred(size, out.room);
        return true;
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* button = static_cast<QAbstractButton*>(w);
        if (button->text().isEmpty()) return false;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        out.text = option.text;
        out.room = style->subElementRect(
            qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
        out.needed = metrics.boundingRect(out.room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, out.text);
        return true;
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        if (group->title().isEmpty()) return false;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.textAlignment = group->alignment();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group->isFlat()) option.features |= QStyleOptionFrame::Flat;
        out.text = option.text;
        out.room = group->rect();
        out.needed = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        return true;
    }
    return false;
}

// "control "text": why" for every visible caption of the window that needs more room than its
// control gives it, that a container or the window's edge cuts off, or that holds characters its
// font cannot draw.
inline QStringList captions_that_do_not_fit(QWidget* view) {
    QStringList found;
    auto describe = [](QWidget* w, const QString& text) {
        QString shown = text;
        shown.replace('\n', QStringLiteral("\\n"));
        return w->accessibleDescription() + " \"" + shown + "\"";
    };
    for (QWidget* w : view->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->accessibleDescription().isEmpty()) continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (const QString& tab : tabs_out_of_sight(tabs)) found << tab + ": the tab is too small or out of sight";
            continue;
        }
        CaptionRoom c;
        if (!caption_room(w, c)) continue;
        if (const QString missing = missing_glyphs(w->font(), c.text); !missing.isEmpty())
            found << describe(w, c.text) + ": no glyph for " + missing;
        if (c.needed.width() > c.room.width() || c.needed.height() > c.room.height()) {
            found << describe(w, c.text) + QStringLiteral(": needs %1x%2, has %3x%4")
                                               .arg(c.needed.width())
                                               .arg(c.needed.height())
                                               .arg(c.room.width())
                                               .arg(c.room.height());
            continue;
        }
        // What the caption takes must also lie inside every container up to the window.
        for (QWidget* outer = w->parentWidget(); outer; outer = outer->parentWidget()) {
            const QRect there(w->mapTo(outer, c.needed.topLeft()), c.needed.size());
            if (!outer->rect().contains(there)) {
                found << describe(w, c.text) + ": cut off by " +
                             (outer->accessibleDescription().isEmpty() ? QStringLiteral("its container")
                                                                       : outer->accessibleDescription());
                break;
            }
            if (outer == view) break;
        }
    }
    return found;
}

}  // namespace bms::integration
