/*
 * Adapts StockListModel to a Qt table. For its whole lifetime it is registered as the list's
 * observer, turning BeginReset, EndReset and RowChanged into Qt's reset and dataChanged signals.
 * Every data call reads the text and a packed per-row code from the list. ColoursOf unpacks that
 * code into each cell's text and background colours.
 */
#include "panels/StockListTableModel.h"

#include <QColor>

#include "charts/ColourSchemes.h"
#include "widgets/ColoredStatusBar.h"

namespace kestrel {

namespace {

const char* const kHeaders[kStockListColumns] = {"",     "代碼", "名稱", "買進", "賣出",
                                                 "成交", "漲跌", "單量", "總量"};
constexpr int32_t kLimitUpBack = 0x0000FF;    // red
constexpr int32_t kLimitDownBack = 0x00FF00;  // green
constexpr int32_t kLimitText = 0xFFFFFF;

// 2 above the reference, 1 below, else equal.
int32_t ByClass(const ColourSettings& c, int32_t cls) {
  switch (cls) {
    case 2: return c.STOCK_COLOR_UP;
    case 1: return c.STOCK_COLOR_DOWN;
    default: return c.STOCK_COLOR_EQ;
  }
}

}  // namespace

StockListTableModel::StockListTableModel(StockListModel& list, const ColourSettings& colours,
                                         QObject* parent)
    : QAbstractTableModel(parent), list_(list), colours_(colours) {
  list_.SetObserver(this);
}

StockListTableModel::~StockListTableModel() {
  // Unregisters, so the list keeps no pointer to a destroyed model.
  list_.SetObserver(nullptr);
}

int StockListTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : list_.RowCount();
}

int StockListTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kStockListColumns;
}

StockListTableModel::CellColours StockListTableModel::ColoursOf(const ColourSettings& c,
                                                                int32_t code, int column) {
  CellColours cell{c.STOCK_COLOR_EQ, c.STOCK_COLOR_BK};
  // The name and the last price stand out at the price limits.
  auto limit = [&cell, code] {
    // Bits 8-9 of the code: 2 or 1 replaces both colours with the limit colours; any other value
    // keeps the colours already set.
    const int32_t at = (code >> 8) & 3;
    if (at == 2) cell = {kLimitText, kLimitUpBack};
    if (at == 1) cell = {kLimitText, kLimitDownBack};
  };
  switch (column) {
    case kStockCode: cell.text = c.STOCK_COLOR_ID; break;
    case kStockName:
      cell.text = c.STOCK_COLOR_NAME;
      limit();
      break;
    // Bits 2-3 classify the bid, bits 4-5 the ask and bits 6-7 the last price; the change column
    // shares the price's bits but not the limit colours. Example: code 0x280 gives a price class
    // of 2, so STOCK_COLOR_UP, then limit bits of 2, so kLimitText on kLimitUpBack; the change
    // column stays STOCK_COLOR_UP.
    case kStockBid: cell.text = ByClass(c, (code >> 2) & 3); break;
    case kStockAsk: cell.text = ByClass(c, (code >> 4) & 3); break;
    case kStockPrice:
      cell.text = ByClass(c, (code >> 6) & 3);
      limit();
      break;
    case kStockChange: cell.text = ByClass(c, (code >> 6) & 3); break;
    case kStockMarker:
    case kStockVolume:
    case kStockTotal: {
      // Bits 0-1: 1 gives the up colour, 0 the down colour, and 2 or 3 the equal colour.
      const int32_t side = code & 3;
      cell.text = side == 1 ? c.STOCK_COLOR_UP : side == 0 ? c.STOCK_COLOR_DOWN : c.STOCK_COLOR_EQ;
      break;
    }
    // Any other column keeps the equal text colour on the list background.
    default: break;
  }
  return cell;
}

QVariant StockListTableModel::data(const QModelIndex& index, int role) const {
  // Only valid indexes inside the list's current row count have data.
  if (!index.isValid() || index.row() >= list_.RowCount()) return {};
  const int32_t row = index.row();
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(list_.CellText(row, index.column()));
    // Colours are taken with their low 24 bits.
    case Qt::ForegroundRole:
      return ColourFromRef(ColoursOf(colours_, list_.ItemData(row), index.column()).text &
                           0xFFFFFF);
    case Qt::BackgroundRole:
      return ColourFromRef(ColoursOf(colours_, list_.ItemData(row), index.column()).background &
                           0xFFFFFF);
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    default: return {};
  }
}

QVariant StockListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal headers within the column count have a heading.
  if (orientation != Qt::Horizontal || section < 0 || section >= kStockListColumns) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(kHeaders[section]);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

void StockListTableModel::BeginReset() {
  beginResetModel();
}

void StockListTableModel::EndReset() {
  endResetModel();
}

void StockListTableModel::RowChanged(int32_t row) {
  if (row < 0 || row >= list_.RowCount()) return;
  // Marks the whole row, columns 0 to kStockListColumns - 1, as changed; rows outside the list are
  // ignored.
  emit dataChanged(index(row, 0), index(row, kStockListColumns - 1));
}

}  // namespace kestrel
