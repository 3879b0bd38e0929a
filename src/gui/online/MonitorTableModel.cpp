/*
 * Mirrors the core MonitorTable in a Qt model without resets. Rows carry keys from KeysOf; Follow
 * computes the wanted keys, removes rows whose key is gone, reorders the remaining rows into
 * wanted order, inserts new ones, and finally updates changed texts in place. Each step leaves
 * keys_ a subsequence of wanted in order, so the last step can compare rows by index.
 */
#include "online/MonitorTableModel.h"

#include <unordered_map>
#include <unordered_set>

namespace kestrel {

namespace {

constexpr const char* kTitles[MonitorTableModel::kColumns] = {
    "序號", "帳號名稱", "目前狀態", "開啟日期", "成交口數", "交易損益", "　"};

// Each row's account, with a count added to the second and later rows of the
// same name so that every key is unique.
std::vector<std::string> KeysOf(const std::vector<MonitorRow>& rows) {
  // Example: accounts A, B, A give keys A, B, then A followed by a separator character and "1", so
  // repeated names stay distinct.
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  std::unordered_map<std::string, int> seen;
  for (const MonitorRow& row : rows) {
    const int n = seen[row.account]++;
    keys.push_back(n == 0 ? row.account : row.account + '\x1f' + std::to_string(n));
  }
  return keys;
}

const std::string& Cell(const MonitorRow& row, int column) {
  // Static so the returned reference outlives the call; the hidden seventh column and any other
  // column number show empty text.
  static const std::string kNone;
  switch (column) {
    case 0: return row.number;
    case 1: return row.account;
    case 2: return row.state;
    case 3: return row.openDate;
    case 4: return row.lots;
    case 5: return row.result;
    default: return kNone;
  }
}

}  // namespace

MonitorTableModel::MonitorTableModel(const MonitorTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table), rows_(table.rows()), keys_(KeysOf(rows_)) {}

int MonitorTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int MonitorTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant MonitorTableModel::data(const QModelIndex& index, int role) const {
  // Columns are not checked here; Cell returns empty text for any unknown one.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  if (role != Qt::DisplayRole) return {};
  return QString::fromStdString(Cell(rows_[static_cast<size_t>(index.row())], index.column()));
}

QVariant MonitorTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  if (role == Qt::DisplayRole) return QString::fromUtf8(kTitles[section]);
  return {};
}

void MonitorTableModel::Follow() {
  // Order matters: after removal every remaining key is wanted, after reordering they follow
  // wanted order, so insertion only has to fill the gaps.
  const std::vector<std::string> wanted = KeysOf(table_.rows());
  RemoveDeparted(wanted);
  ReorderStaying(wanted);
  InsertArrived(wanted);
  // A reset loses selection and scroll position, so it is only a fallback.
  if (keys_ != wanted) {
    // Not reached while the steps above hold; a reset still shows the truth.
    beginResetModel();
    rows_ = table_.rows();
    keys_ = wanted;
    endResetModel();
    return;
  }
  // Here keys_ equals wanted, so rows_ and the table's rows have the same length and line up by
  // index.
  UpdateTexts();
}

void MonitorTableModel::RemoveDeparted(const std::vector<std::string>& wanted) {
  const std::unordered_set<std::string> kept(wanted.begin(), wanted.end());
  // Works from the bottom so indices above a removed run stay valid. Example: keys A, B, C, D with
  // wanted A, D remove rows 1 to 2 in one signal.
  for (int last = rowCount() - 1; last >= 0;) {
    if (kept.count(keys_[static_cast<size_t>(last)]) != 0) {
      --last;
      continue;
    }
    int first = last;
    while (first > 0 && kept.count(keys_[static_cast<size_t>(first - 1)]) == 0) --first;
    beginRemoveRows({}, first, last);
    rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
    keys_.erase(keys_.begin() + first, keys_.begin() + last + 1);
    endRemoveRows();
    last = first - 1;
  }
}

void MonitorTableModel::ReorderStaying(const std::vector<std::string>& wanted) {
  const std::unordered_set<std::string> present(keys_.begin(), keys_.end());
  std::unordered_map<std::string, int> place;
  // place ranks only keys present now. Example: keys_ C, A with wanted A, B, C give A 0 and C 1,
  // so C at row 0 is out of order.
  for (const std::string& key : wanted)
    if (present.count(key) != 0) place.emplace(key, static_cast<int>(place.size()));
  bool inOrder = true;
  for (size_t i = 0; i < keys_.size() && inOrder; ++i)
    inOrder = place.at(keys_[i]) == static_cast<int>(i);
  if (inOrder) return;

  // A sort by result moves students: the rows move with them, selection too.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Persistent indices such as selection and current index are moved to each row's new place,
  // keeping their column.
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& index : from)
    to.push_back(this->index(place.at(keys_[static_cast<size_t>(index.row())]), index.column()));
  std::vector<MonitorRow> rows(rows_.size());
  std::vector<std::string> keys(keys_.size());
  // Rows and keys move together through the same permutation.
  for (size_t i = 0; i < keys_.size(); ++i) {
    const size_t at = static_cast<size_t>(place.at(keys_[i]));
    rows[at] = std::move(rows_[i]);
    keys[at] = std::move(keys_[i]);
  }
  rows_ = std::move(rows);
  keys_ = std::move(keys);
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void MonitorTableModel::InsertArrived(const std::vector<std::string>& wanted) {
  const std::unordered_set<std::string> present(keys_.begin(), keys_.end());
  const std::vector<MonitorRow>& target = table_.rows();
  for (size_t i = 0; i < wanted.size();) {
    // Example: keys_ A, C with wanted A, B, C: B is missing at 1, so target row 1 is inserted
    // there and the walk continues at C.
    if (i < keys_.size() && keys_[i] == wanted[i]) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < wanted.size() && present.count(wanted[end]) == 0) ++end;
    // A mismatch whose wanted key already exists cannot be fixed by insertion; keys_ stays unequal
    // and Follow falls back to a reset.
    if (end == i) return;  // out of step: Follow resets
    beginInsertRows({}, static_cast<int>(i), static_cast<int>(end) - 1);
    rows_.insert(rows_.begin() + static_cast<ptrdiff_t>(i),
                 target.begin() + static_cast<ptrdiff_t>(i),
                 target.begin() + static_cast<ptrdiff_t>(end));
    keys_.insert(keys_.begin() + static_cast<ptrdiff_t>(i),
                 wanted.begin() + static_cast<ptrdiff_t>(i),
                 wanted.begin() + static_cast<ptrdiff_t>(end));
    endInsertRows();
    i = end;
  }
}

void MonitorTableModel::UpdateTexts() {
  const std::vector<MonitorRow>& target = table_.rows();
  for (size_t first = 0; first < rows_.size();) {
    // Needs MonitorRow equality; runs of changed rows are copied and announced as one dataChanged
    // across all columns.
    if (rows_[first] == target[first]) {
      ++first;
      continue;
    }
    size_t end = first;
    while (end < rows_.size() && !(rows_[end] == target[end])) {
      rows_[end] = target[end];
      ++end;
    }
    emit dataChanged(index(static_cast<int>(first), 0),
                     index(static_cast<int>(end) - 1, kColumns - 1), {Qt::DisplayRole});
    first = end;
  }
}

}  // namespace kestrel
