// Shows a detail sheet in a grid.
#pragma once

class DetailSheet;

namespace platform {
class Grid;
}

// Replaces the grid's size, texts, alignments, colours and merges with the sheet's.
void ApplyDetailSheet(const DetailSheet& sheet, platform::Grid& grid);
