/*
 * One row-breaking pass, arrange(), serves both measuring and placing: heightForWidth() runs it
 * without moving anything, setGeometry() runs it again to move the items. Sharing it keeps the
 * reported height and the real rows in step. The layout owns its items from addItem() until
 * takeAt() hands them out.
 */
#include "ui/qt/flow_layout.h"

#include <QWidget>

namespace ui {

namespace {
constexpr int gap = 4;
}

FlowLayout::FlowLayout(QWidget* container) : QLayout(container) {
    setContentsMargins(gap, gap, gap, gap);
    setSpacing(gap);
    // The container's size comes from its window definition, never from what flows inside it.
    setSizeConstraint(QLayout::SetNoConstraint);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    return minimumSize();
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x(), y = area.y(), row_height = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;  // hidden controls take no room
        const QSize size = item->sizeHint();
        // The first item of a row stays even when too wide, so no empty row arises. QRect::right()
        // is the last pixel inside, hence the + 1: with right() 99, an item 46 wide at x = 54 ends
        // at 100 and still fits.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += row_height + spacing();
            row_height = 0;
        }
        if (place) item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + spacing();
        row_height = std::max(row_height, size.height());
    }
    // Measured from the top of rect with both margins; without items this is 4 + 0 + 4 = 8.
    return y + row_height - rect.y() + m.bottom();
}

}  // namespace ui
