// A plain in-memory cell store: nine captions in a table, for tests, benchmarks and fuzzing.
#pragma once

#include "CellStore.h"

#include <array>
#include <string>

namespace tess {

class MemoryStore final : public CellStore {
public:
    Cell find(std::string_view name) const override;
    std::string_view caption(Cell cell) const override;
    void setCaption(Cell cell, std::string_view text) override;
    void appendCaption(Cell cell, std::string_view text) override;

private:
    std::array<std::string, 9> captions_;
};

} // namespace tess
