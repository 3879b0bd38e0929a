/*
 * Adapts the price ladder to a Qt table. Row counts and cell texts come straight from the ladder,
 * while the colours, alignment and nine headers come from here. The model registers as the
 * ladder's observer for its whole lifetime. It turns the ladder's callbacks into model resets,
 * row-range dataChanged signals and its own rebuilt and countsChanged signals.
 */
#include "trading/LadderTableModel.h"

#include <QColor>

namespace kestrel {

namespace {

const char* const kHeaders[kLadderColumns] = {"停",   "刪",   "委買", "五檔", "價格",
                                              "五檔", "委賣", "刪",   "停"};

}  // namespace

LadderTableModel::LadderTableModel(PriceLadder& ladder, QObject* parent)
    : QAbstractTableModel(parent), ladder_(ladder) {
  // The destructor clears this registration, so the ladder never calls into a deleted model.
  ladder_.SetObserver(this);
}

LadderTableModel::~LadderTableModel() {
  ladder_.SetObserver(nullptr);
}

int LadderTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ladder_.RowCount();
}

int LadderTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kLadderColumns;
}

QColor LadderTableModel::Background(int column, bool lastTradeRow) {
  switch (column) {
    case kLadderBuyTrigger:
    case kLadderSellTrigger: return {232, 232, 255};
    case kLadderBuyCancel:
    case kLadderSellCancel: return {222, 222, 255};
    case kLadderPendingBuy:
    case kLadderBid: return {255, 212, 212};
    // Price cells share one colour except on the marker row, whose price cell shows red.
    case kLadderPrice: return lastTradeRow ? QColor(227, 100, 100) : QColor(227, 228, 183);
    // Any column not named above takes the green.
    default: return {212, 255, 212};
  }
}

QVariant LadderTableModel::data(const QModelIndex& index, int role) const {
  // Rows at or past the ladder's current count give an empty value.
  if (!index.isValid() || index.row() >= ladder_.RowCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(ladder_.CellText(index.row(), index.column()));
    case Qt::BackgroundRole: return Background(index.column(), index.row() == ladder_.MarkerRow());
    case Qt::ForegroundRole: return QColor(Qt::black);
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    default: return {};
  }
}

QVariant LadderTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kLadderColumns) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(kHeaders[section]);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

void LadderTableModel::LadderRebuilding() {
  // Opens a reset that LadderRebuilt must close; views do not read rows between the two calls.
  beginResetModel();
}

void LadderTableModel::LadderRebuilt() {
  endResetModel();
  // The signals follow endResetModel, so their listeners already see the new rows.
  emit rebuilt();
  emit countsChanged();
}

void LadderTableModel::LadderRowsChanged(int32_t first, int32_t last) {
  // One signal covers the whole span: all nine columns of rows first to last.
  emit dataChanged(index(first, 0), index(last, kLadderColumns - 1));
}

void LadderTableModel::LadderCountsChanged() {
  emit countsChanged();
}

}  // namespace kestrel
