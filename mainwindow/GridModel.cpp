#include "GridModel.h"

#include <algorithm>

#include <stdexcept>

namespace quorvane {

GridModel::GridModel(int columns, int rows, const QStringList& columnHeaders,
                     const QStringList& rowLabels, QObject* parent)
    : QAbstractTableModel(parent),
      columns_(columns),
      rows_(rows),
      cells_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {
    // Cell (0, 0) takes the first row label; the column headers fill the
    // rest of row 0.
    for (int row = 0; row < rows && row < rowLabels.size(); ++row) At(0, row).text = rowLabels[row];
    for (int column = 1; column < columns && column - 1 < columnHeaders.size(); ++column) {
        At(column, 0).text = columnHeaders[column - 1];
    }
}

GridModel::Cell& GridModel::At(int column, int row) {
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_) {
        throw std::out_of_range("grid cell out of range");
    }
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column)];
}

const GridModel::Cell& GridModel::At(int column, int row) const {
    return const_cast<GridModel*>(this)->At(column, row);
}

void GridModel::CellChanged(int column, int row, int role) {
    if (column == 0 && row == 0) return;  // the corner is drawn by the view
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
    } else if (column == 0) {
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
    } else {
        const QModelIndex i = index(row - 1, column - 1);
        emit dataChanged(i, i, {role});
    }
}

QString GridModel::CellText(int column, int row) const { return At(column, row).text; }

const QString& GridModel::CellTextRef(int column, int row) const { return At(column, row).text; }

void GridModel::SetCellText(int column, int row, const QString& text) {
    Cell& cell = At(column, row);
    if (cell.text == text) return;
    cell.text = text;
    CellChanged(column, row, Qt::DisplayRole);
}

namespace {

// Whether a QString holds exactly the UTF-8 `text` (compared without
// converting when the text is plain ASCII, as every number text is).
bool SameText(const QString& s, std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return s == QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    return s == QLatin1StringView(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void GridModel::SetCellTextUtf8(int column, int row, std::string_view text) {
    if (SameText(At(column, row).text, text)) return;
    SetCellText(column, row, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

QColor GridModel::CellFontColour(int column, int row) const { return At(column, row).font; }

void GridModel::SetCellFontColour(int column, int row, const QColor& colour) {
    Cell& cell = At(column, row);
    if (cell.font == colour) return;
    cell.font = colour;
    CellChanged(column, row, Qt::ForegroundRole);
}

QColor GridModel::CellBackground(int column, int row) const { return At(column, row).background; }

void GridModel::SetCellBackground(int column, int row, const QColor& colour) {
    At(column, row).background = colour;
    CellChanged(column, row, Qt::BackgroundRole);
}

Qt::Alignment GridModel::CellAlignment(int column, int row) const {
    return At(column, row).alignment;
}

void GridModel::SetCellAlignment(int column, int row, Qt::Alignment horizontal) {
    At(column, row).alignment = horizontal;
    CellChanged(column, row, Qt::TextAlignmentRole);
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_ - 1; }

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_ - 1;
}

QVariant GridModel::CellData(const Cell& cell, int role) const {
    switch (role) {
        case Qt::DisplayRole: return cell.text;
        case Qt::ForegroundRole: return cell.font.isValid() ? QVariant(cell.font) : QVariant();
        case Qt::BackgroundRole:
            return cell.background.isValid() ? QVariant(cell.background) : QVariant();
        case Qt::TextAlignmentRole:
            // Text stands at the top of its cell.
            return QVariant::fromValue(Qt::Alignment(cell.alignment | Qt::AlignTop));
        default: return {};
    }
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Cell& cell = At(index.column() + 1, index.row() + 1);
    if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
        // The whole value, whatever room the cell has, without the blanks
        // that place it in the cell.
        const QString value = cell.text.trimmed();
        return value.isEmpty() ? QVariant() : QVariant(value);
    }
    return CellData(cell, role);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) return {};  // header look
    if (role == Qt::ToolTipRole && orientation == Qt::Vertical) {
        // A label cut where its grid gives a wide number its room.
        const QVariant shown = headerData(section, orientation, Qt::DisplayRole);
        return shown.isValid() && !shown.toString().trimmed().isEmpty() ? QVariant(shown.toString().trimmed()) : QVariant();
    }
    if (role == Qt::AccessibleTextRole) {
        // A row label without the blank the design ends it with.
        const QVariant shown = headerData(section, orientation, Qt::DisplayRole);
        return shown.isValid() ? QVariant(shown.toString().trimmed()) : QVariant();
    }
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section + 1 >= columns_) return {};
        return CellData(At(section + 1, 0), role);
    }
    if (section < 0 || section + 1 >= rows_) return {};
    return CellData(At(0, section + 1), role);
}

bool GridModel::IsSpacingRow(int row) const {
    // (Asked for every cell painted: no copy of the label.)
    const QString& label = At(0, row).text;
    return std::all_of(label.begin(), label.end(), [](QChar ch) { return ch.isSpace(); });
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // The keyboard passes over a spacing row and nothing selects it.
    if (IsSpacingRow(index.row() + 1)) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;  // never editable
}

}  // namespace quorvane
