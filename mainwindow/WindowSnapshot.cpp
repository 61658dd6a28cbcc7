#include "WindowSnapshot.h"

namespace quorvane {

int WindowSnapshot::EntryIndex(Edit entry) {
    switch (entry) {
        case Edit::Edit1: return 0;
        case Edit::Edit2: return 1;
        case Edit::Edit3: return 2;
        case Edit::Edit4: return 3;
        case Edit::Edit26: return 4;
        case Edit::Edit27: return 5;
        case Edit::Edit28: return 6;
        case Edit::Edit29: return 7;
        case Edit::Edit30: return 8;
        case Edit::Edit32: return 9;
        case Edit::Edit33: return 10;
        case Edit::Edit34: return 11;
        case Edit::Edit35: return 12;
    }
    return -1;
}

std::string WindowSnapshot::EntryText(Edit entry) const {
    const int i = EntryIndex(entry);
    return i < 0 ? std::string() : entries_[static_cast<std::size_t>(i)].toStdString();
}

std::string WindowSnapshot::CellText(Grid grid, int column, int row) const {
    const GridTexts& g = grids_[grid == Grid::Coefficients ? 0 : 1];
    if (column < 0 || column >= g.columns || row < 0) return {};
    const qsizetype i = static_cast<qsizetype>(row) * g.columns + column;
    return i < g.cells.size() ? g.cells[i].toStdString() : std::string();
}

void WindowSnapshot::SetEntryText(Edit entry, const QString& text) {
    const int i = EntryIndex(entry);
    if (i >= 0) entries_[static_cast<std::size_t>(i)] = text;
}

void WindowSnapshot::SetGrid(Grid grid, const GridModel& model) {
    GridTexts& g = grids_[grid == Grid::Coefficients ? 0 : 1];
    g.columns = model.GridColumns();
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
