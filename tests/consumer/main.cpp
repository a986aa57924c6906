/*
 * Checks from plain code that a matrix resizes, stores an entry and reads it back.
 */
#include <cstdio>

#include "data/matrix.hpp"

int main() {
  zyl::TMatrix m(nullptr);
  if (!m.Resize(2, 3)) return 1;
  m.SetEntry(2, 3, 4.5);
  std::printf("consumer: %gx%g entry %g\n", double(m.NrOfColumns()), double(m.NrOfRows()), m.Entry(2, 3));
  return m.Entry(2, 3) == 4.5 ? 0 : 1;
}
