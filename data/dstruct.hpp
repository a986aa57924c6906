// TByteMatrix: a rectangular matrix of bytes with a default value, 1-based (column first, then
// row). Reads outside the matrix return DefaultValue; writes outside are ignored.
#pragma once

#include <cstdint>

#include "platform/component.hpp"
#include "data/storage.hpp"

namespace zyl {

class TByteMatrix : public TComponent {
public:
  // A 1 x 1 matrix holding 0, DefaultValue 0.
  explicit TByteMatrix(TComponent* AOwner = nullptr);

  [[nodiscard]] std::uint8_t DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(std::uint8_t v) { FDefaultValue = v; }
  [[nodiscard]] int NrOfColumns() const { return FCols; }
  [[nodiscard]] int NrOfRows() const { return FRows; }
  void SetNrOfColumns(int n);  // values below 1 become 1
  void SetNrOfRows(int n);     // values below 1 become 1

  // Resizes keeping the overlap; new cells are 0 (not DefaultValue). Returns false with nothing
  // changed when both sizes are unchanged or either is below 1. Raises EZYLDStructError when the
  // storage cannot be allocated (the old sizes and cells remain).
  bool SetSize(int columns, int rows);

  void FillAll(std::uint8_t v);                   // then OnChange
  void PutCell(int c, int r, std::uint8_t v);     // then OnChange; ignored outside
  [[nodiscard]] std::uint8_t GetCell(int c, int r) const {
    return Inside(c, r) ? FData[Index(c, r)] : FDefaultValue;
  }

  // Contiguous storage of column c (NrOfRows bytes), or nullptr outside; writes raise no event.
  [[nodiscard]] const std::uint8_t* ColumnData(int c) const {
    return c >= 1 && c <= FCols ? FData.data() + Index(c, 1) : nullptr;
  }
  [[nodiscard]] std::uint8_t* ColumnData(int c) {
    return c >= 1 && c <= FCols ? FData.data() + Index(c, 1) : nullptr;
  }

  // Copies the sizes, DefaultValue, every cell and the OnChange handler; raises nothing.
  void Assign(const TPersistent& Source) override;

  TNotifyEvent OnChange;

protected:
  void AssignTo(TPersistent& Dest) const override;

private:
  [[nodiscard]] bool Inside(int c, int r) const { return InsideGrid(c, r, FCols, FRows); }
  [[nodiscard]] std::size_t Index(int c, int r) const { return ColumnMajorIndex(c, r, FRows); }
  void Changed() {
    if (OnChange) OnChange(this);
  }

  std::uint8_t FDefaultValue = 0;
  int FCols = 1;
  int FRows = 1;
  TZeroedArray<std::uint8_t> FData;
};

}  // namespace zyl
