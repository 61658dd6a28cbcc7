/*
 * Holds the report's texts as the window's own QStrings: one fixed array slot per Entry, and each
 * grid as a row-major cell vector with its column count. The Set calls fill it after a
 * computation; the ReportSource getters turn a text into std::string only when it is read, and
 * answer any address outside what is stored with an empty string.
 */
#include "WindowSnapshot.h"

namespace quorvane {

// Maps the 13 entries onto slots 0 to 12; any other value gives -1, which both EntryText and
// SetEntryText then ignore.
int WindowSnapshot::EntryIndex(Entry entry) {
    switch (entry) {
        case Entry::CountA: return 0;
        case Entry::CountB: return 1;
        case Entry::CountC: return 2;
        case Entry::CountD: return 3;
        case Entry::MarginAC: return 4;
        case Entry::MarginBD: return 5;
        case Entry::MarginAB: return 6;
        case Entry::MarginCD: return 7;
        case Entry::TotalN: return 8;
        case Entry::ExpectedA: return 9;
        case Entry::ExpectedB: return 10;
        case Entry::ExpectedC: return 11;
        case Entry::ExpectedD: return 12;
    }
    return -1;
}

std::string WindowSnapshot::EntryText(Entry entry) const {
    const int i = EntryIndex(entry);
    return i < 0 ? std::string() : entries_[static_cast<std::size_t>(i)].toStdString();
}

std::string WindowSnapshot::CellText(Grid grid, int column, int row) const {
    const GridTexts& g = grids_[grid == Grid::Coefficients ? 0 : 1];
    if (column < 0 || column >= g.columns || row < 0) return {};
    // Row-major: cell (column, row) sits at row × columns + column, so a row past the stored ones
    // lands beyond size and reads as empty.
    const qsizetype i = static_cast<qsizetype>(row) * g.columns + column;
    return i < g.cells.size() ? g.cells[i].toStdString() : std::string();
}

void WindowSnapshot::SetEntryText(Entry entry, const QString& text) {
    const int i = EntryIndex(entry);
    if (i >= 0) entries_[static_cast<std::size_t>(i)] = text;
}

void WindowSnapshot::SetGrid(Grid grid, const GridModel& model) {
    GridTexts& g = grids_[grid == Grid::Coefficients ? 0 : 1];
    g.columns = model.GridColumns();
    // resize keeps the cells already there, so the comparison below can leave an unchanged string
    // in place.
    g.cells.resize(static_cast<qsizetype>(model.GridRows()) * g.columns);
    qsizetype i = 0;
    for (int row = 0; row < model.GridRows(); ++row) {
        for (int column = 0; column < g.columns; ++column, ++i) {
            const QString& text = model.CellTextRef(column, row);
            // Most cells hold the very string they held last time.
            if (g.cells[i].constData() != text.constData() || g.cells[i].size() != text.size()) g.cells[i] = text;
        }
    }
}

}  // namespace quorvane
