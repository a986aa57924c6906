/*
 * Builds the chart's four cursor pictures from text rows and hands them out by cursor id 1..4.
 * Each picture function creates its image once, on its first call, and returns the same object
 * afterwards. The table ChartCursors ties each id to a resource name and a picture function by
 * position, so id n uses entry n - 1, and every lookup first checks the id. RegisterChartCursors
 * puts all four pictures into the cursor resources once per process. On every call it then asks
 * the given host to load each id by its name.
 */
#include "chart/cursors.hpp"

#include "platform/host.hpp"

namespace zyl {
namespace {

// Rows: '.' transparent, '#' black, 'o' white. Black shapes carry a white rim so that they show
// on dark and light charts alike.

// An open hand: the pan actions (the picture follows the mouse). Hot spot in the palm.
const TCursorImage& HandImage() {
  // A function-local static is built on the first call and then kept until the program ends, so
  // the returned reference never dangles. Its initialisation also runs only once when calls come
  // from several threads. The trailing pair places the hot spot within the 32 x 32 rows.
  static const TCursorImage image(
      {
          "................................",
          "................................",
          "................................",
          ".............###................",
          "............#ooo####............",
          "............#ooo#ooo#...........",
          ".........####ooo#ooo#...........",
          "........#ooo#ooo#ooo####........",
          "........#ooo#ooo#ooo#ooo#.......",
          "........#ooo#ooo#ooo#ooo#.......",
          "........#ooo#ooo#ooo#ooo#.......",
          "........#ooo#ooo#ooo#ooo#.......",
          "..###...#ooo#ooo#ooo#ooo#.......",
          ".#ooo#..#ooo#ooo#ooo#ooo#.......",
          ".#oooo#.#ooooooooooooooo#.......",
          ".#oooo#.#ooooooooooooooo#.......",
          "..#oooo#oooooooooooooooo#.......",
          "...#oooooooooooooooooooo#.......",
          "....#ooooooooooooooooooo#.......",
          ".....#oooooooooooooooooo#.......",
          "......#ooooooooooooooooo#.......",
          ".......#oooooooooooooooo#.......",
          ".......#oooooooooooooooo#.......",
          "........#ooooooooooooooo#.......",
          "........#ooooooooooooooo#.......",
          "........#ooooooooooooooo#.......",
          ".........#ooooooooooooo#........",
          ".........###############........",
          "................................",
          "................................",
          "................................",
          "................................",
      },
      16, 17);
  return image;
}

// A cross at the hot spot and a magnifier with a window in its lens: zoom to a dragged window.
const TCursorImage& ZoomWindowImage() {
  // The trailing pair (7, 7) is the centre of the cross drawn in rows 0..14, which makes the
  // cross's centre the point that acts.
  static const TCursorImage image(
      {
          "......ooo.......................",
          "......o#o.......................",
          "......o#o.......................",
          "......o#o.......................",
          "......o#o.......................",
          "......o#o.......................",
          "ooooooo#ooooooo.................",
          "o#############o.................",
          "ooooooo#ooooooo.................",
          "......o#o.......................",
          "......o#o.......................",
          "......o#o.......................",
          "......o#o......ooooooooo........",
          "......o#o.....oo#######oo.......",
          "......ooo....oo#########oo......",
          "............oo###ooooo###oo.....",
          "............o###ooooooo###o.....",
          "............o##o#######o##o.....",
          "............o##o#ooooo#o##o.....",
          "............o##o#ooooo#o##o.....",
          "............o##o#ooooo#o##o.....",
          "............o##o#######o##o.....",
          "............o###ooooooo###o.....",
          "............oo###ooooo####oo....",
          ".............oo############oo...",
          "..............oo############oo..",
          "...............ooooooooo#####oo.",
          ".......................oo#####oo",
          "........................oo#####o",
          ".........................oo####o",
          "..........................oo###o",
          "...........................ooooo",
      },
      7, 7);
  return image;
}

// A magnifier with arrows in four directions: zoom by dragging. Hot spot in the lens.
const TCursorImage& ZoomDragImage() {
  static const TCursorImage image(
      {
          "................................",
          "................................",
          "........ooooooooo...............",
          "......ooo#######ooo.............",
          ".....oo###########oo............",
          "....oo###ooooooo###oo...........",
          "...oo###oooo#oooo###oo..........",
          "...o###oooo###oooo###o..........",
          "..oo##oooo#o#o#oooo##oo.........",
          "..o##ooooooo#ooooooo##o.........",
          "..o##ooo#ooo#ooo#ooo##o.........",
          "..o##oo#oooo#oooo#oo##o.........",
          "..o##o#############o##o.........",
          "..o##oo#oooo#oooo#oo##o.........",
          "..o##ooo#ooo#ooo#ooo##o.........",
          "..o##ooooooo#ooooooo##o.........",
          "..oo##oooo#o#o#oooo##oo.........",
          "...o###oooo###oooo###o..........",
          "...oo###oooo#oooo####oo.........",
          "....oo###ooooooo######oo........",
          ".....oo################oo.......",
          "......ooo#######ooo#####oo......",
          "........ooooooooo.oo#####oo.....",
          "...................oo#####oo....",
          "....................oo#####oo...",
          ".....................oo#####oo..",
          "......................oo#####oo.",
          ".......................oo#####oo",
          "........................oo#####o",
          ".........................oo####o",
          "..........................oo###o",
          "...........................ooooo",
      },
      12, 12);
  return image;
}

// A cross at the hot spot and a magnifier with a plus: zoom to a window, axis directions kept.
const TCursorImage& ZoomAtPosImage() {
  // The same cross and hot spot as ZoomWindowImage; only the lens differs, showing a plus instead
  // of a window.
  static const TCursorImage image(
      {
          "......ooo.......................",
          "......o#o.......................",
          "......o#o.......................",
          "......o#o.......................",
          "......o#o.......................",
          "......o#o.......................",
          "ooooooo#ooooooo.................",
          "o#############o.................",
          "ooooooo#ooooooo.................",
          "......o#o.......................",
          "......o#o.......................",
          "......o#o.......................",
          "......o#o......ooooooooo........",
          "......o#o.....oo#######oo.......",
          "......ooo....oo#########oo......",
          "............oo###ooooo###oo.....",
          "............o###ooo#ooo###o.....",
          "............o##oooo#oooo##o.....",
          "............o##oooo#oooo##o.....",
          "............o##o#######o##o.....",
          "............o##oooo#oooo##o.....",
          "............o##oooo#oooo##o.....",
          "............o###ooo#ooo###o.....",
          "............oo###ooooo####oo....",
          ".............oo############oo...",
          "..............oo############oo..",
          "...............ooooooooo#####oo.",
          ".......................oo#####oo",
          "........................oo#####o",
          ".........................oo####o",
          "..........................oo###o",
          "...........................ooooo",
      },
      7, 7);
  return image;
}
// One table entry. Image is a function rather than an image, so a picture is built only when
// something asks for it.
struct TChartCursor {
  const char* Name;
  const TCursorImage& (*Image)();
};
// The order must follow crChartHand..crChartZoomAtPos (1..4), because lookups index this array
// with Id - 1; reordering entries would give an id another cursor's name and picture.
constexpr TChartCursor ChartCursors[] = {
    {"CURHAND", HandImage}, {"CURZOOMW", ZoomWindowImage}, {"CURZOOMD", ZoomDragImage}, {"CURZOOMP", ZoomAtPosImage}};

// Relies on the four ids being consecutive. For example, Id 3 passes and maps to entry 2,
// "CURZOOMD", while 0 and 5 fail and get the empty or null answers below.
bool KnownId(TCursor Id) { return Id >= crChartHand && Id <= crChartZoomAtPos; }

}  // namespace

std::string ChartCursorName(TCursor Id) { return KnownId(Id) ? ChartCursors[Id - 1].Name : std::string(); }

// The pointer refers to the function-local static image, so it stays valid for the rest of the
// program.
const TCursorImage* ChartCursorImage(TCursor Id) { return KnownId(Id) ? &ChartCursors[Id - 1].Image() : nullptr; }

// Each chart calls this while it is being constructed (FCursorsRegistered), so it runs once per
// chart, possibly with different hosts.
bool RegisterChartCursors(IHost& Host) {
  // The lambda runs only for the first call in the process, whatever Host is passed. If
  // AddCursorResource throws, the static counts as uninitialised and the next call tries again.
  static const bool added = [] {
    for (const TChartCursor& c : ChartCursors) AddCursorResource(c.Name, c.Image());
    return true;
  }();
  // added is true whenever this line is reached, so the result depends only on the host's answers
  // below.
  bool all = added;
  // LoadCursor is written before && so it runs for every id even after an earlier failure. Putting
  // all first would short-circuit and skip the remaining ids.
  for (TCursor id = crChartHand; id <= crChartZoomAtPos; ++id) all = Host.LoadCursor(id, ChartCursorName(id)) && all;
  return all;
}

}  // namespace zyl
