// What the components share: the enumerations of their published properties and the small
// property objects the plot controls own (crosshair, date/time label format, text label).
// The objects hold values and tell their owner about every change; they draw nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/component.hpp"
#include "platform/canvas.hpp"
#include "platform/colors.hpp"
#include "platform/font.hpp"

namespace zyl {

enum class TBkgFill : std::uint8_t { bfSimple, bfStretch, bfTile };
enum class TColorScheme : std::uint8_t { csBWG, csSystem };
enum class TDecPSep : std::uint8_t { dsSystem, dsDot, dsComma, dsBoth };
enum class TFigType : std::uint8_t { ftNoFigs, ftNum, ftTime, ftDateTime, ftUserText };
enum class TScaleType : std::uint8_t { sctXB, sctXT, sctYL, sctYR };
enum class TVerticalAlignment : std::uint8_t { vaTop, vaCenter, vaBottom };
enum class TYearLength : std::uint8_t { ylNone, ylYY, ylYYYY };
enum class TDateOrder : std::uint8_t { doMMDDYY, doDDMMYY, doYYMMDD };
enum class TDateForTime : std::uint8_t { dtNone, dtOnePerOrovi, dtOnePerDay, dtAllTicks };
enum class TShadowStyle : std::uint8_t { ssFlying, ssBox };
enum class TFrameStyle : std::uint8_t { fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved };
enum class TTimeFormat : std::uint8_t { tfHHMMSS, tfHHhMM, tfAMPM };
enum class TCrossHMode : std::uint8_t { chOff, chHoriz, chVert, chBoth, chCrossBox, chBox };
enum class TTxtLblAttachMode : std::uint8_t { tlamNone, tlamXOnly, tlamYOnly, tlamBoth };
enum class TTxtLblMode : std::uint8_t { tlOff, tlsimple, tlBox, tlUnderline, tlShadow };
enum class TMouseActMode : std::uint8_t {
  maNone, maPan, maPanHoriz, maPanVert, maPanGrid, maRubberBand, maZoom, maZoomWind,
  maZoomWindPos, maZoomDrag, maDragCrossH, maDragLabel, maRotate, maRotAndZoom, maRotXOnly,
  maRotZOnly, maSelectRect, maDrawMTrace, maZoomPanColors
};
// Horizontal text alignment.
enum class TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

// A property object that tells its owner about every change through OnChange.
class TNotifyingPersistent : public TPersistent {
public:
  TNotifyEvent OnChange;

protected:
  // Stores the value, then raises OnChange.
  template <class T>
  void Store(T& field, const T& v) {
    field = v;
    if (OnChange) OnChange(this);
  }
  // Stores and notifies only when the value differs.
  template <class T>
  void StoreChanged(T& field, const T& v) {
    if (field != v) Store(field, v);
  }
};

// A movable crosshair in the world coordinates of one of the 16 layers.
class TCrossHair : public TNotifyingPersistent {
public:
  [[nodiscard]] double PosX() const { return FPosX; }
  [[nodiscard]] double PosY() const { return FPosY; }
  [[nodiscard]] TColor Color() const { return FColor; }
  [[nodiscard]] int Layer() const { return FLayer; }
  [[nodiscard]] TCrossHMode Mode() const { return FMode; }
  [[nodiscard]] TPenStyle LineType() const { return FLineType; }
  [[nodiscard]] int LineWid() const { return FLineWid; }

  void SetPosX(double v) { Store(FPosX, v); }
  void SetPosY(double v) { Store(FPosY, v); }
  void SetColor(TColor v) { Store(FColor, v); }
  void SetLayer(int v);  // clamped into 1..16
  void SetMode(TCrossHMode v) { Store(FMode, v); }
  void SetLineType(TPenStyle v) { Store(FLineType, v); }
  void SetLineWid(int v) { Store(FLineWid, v); }

  // Copies every property and the OnChange handler; raises no event.
  void Assign(const TPersistent& Source) override;

private:
  double FPosX = 0.0;
  double FPosY = 0.0;
  TColor FColor = clBlack;
  int FLayer = 0;
  TCrossHMode FMode = TCrossHMode::chOff;
  TPenStyle FLineType = TPenStyle::psSolid;
  int FLineWid = 0;
};

// The format of date/time tick labels.
class TDTLabel : public TNotifyingPersistent {
public:
  ~TDTLabel() override { OnChange = nullptr; }

  [[nodiscard]] TTimeFormat TimeFormat() const { return FTimeFormat; }
  [[nodiscard]] char DateSeparator() const { return FDateSeparator; }
  [[nodiscard]] char TimeSeparator() const { return FTimeSeparator; }
  [[nodiscard]] TYearLength YearLength() const { return FYearLength; }
  [[nodiscard]] bool MonthName() const { return FMonthName; }
  [[nodiscard]] TDateOrder DateOrder() const { return FDateOrder; }
  [[nodiscard]] TDateForTime DateForTime() const { return FDateForTime; }

  // TimeFormat and DateOrder notify on every write; the others only when the value changes.
  void SetTimeFormat(TTimeFormat v) { Store(FTimeFormat, v); }
  void SetDateOrder(TDateOrder v) { Store(FDateOrder, v); }
  void SetDateSeparator(char v) { StoreChanged(FDateSeparator, v); }
  void SetTimeSeparator(char v) { StoreChanged(FTimeSeparator, v); }
  void SetYearLength(TYearLength v) { StoreChanged(FYearLength, v); }
  void SetMonthName(bool v) { StoreChanged(FMonthName, v); }
  void SetDateForTime(TDateForTime v) { StoreChanged(FDateForTime, v); }

  void Assign(const TPersistent& Source) override;

private:
  TTimeFormat FTimeFormat = TTimeFormat::tfHHMMSS;
  char FDateSeparator = '\0';
  char FTimeSeparator = '\0';
  TYearLength FYearLength = TYearLength::ylNone;
  bool FMonthName = false;
  TDateOrder FDateOrder = TDateOrder::doMMDDYY;
  TDateForTime FDateForTime = TDateForTime::dtNone;
};

// A free text label placed in world or pixel coordinates of a chart.
class TCustomTextLabel : public TNotifyingPersistent {
public:
  [[nodiscard]] double PosX() const { return FPosX; }
  [[nodiscard]] double PosY() const { return FPosY; }
  [[nodiscard]] int Layer() const { return FLayer; }
  [[nodiscard]] TTxtLblAttachMode AttachToData() const { return FAttachToData; }
  [[nodiscard]] TColor ColorBkg() const { return FColorBkg; }
  [[nodiscard]] TColor ColorBorder() const { return FColorBorder; }
  [[nodiscard]] TColor ColorShadow() const { return FColorShadow; }
  [[nodiscard]] int ShadowDx() const { return FShadowDx; }
  [[nodiscard]] int ShadowDy() const { return FShadowDy; }
  [[nodiscard]] bool Transparent() const { return FTransparent; }
  [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
  [[nodiscard]] TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
  [[nodiscard]] const TFont& Font() const { return FFont; }
  [[nodiscard]] TTxtLblMode Mode() const { return FMode; }
  [[nodiscard]] const std::string& Caption() const { return FCaption; }
  [[nodiscard]] bool Visible() const { return FVisible; }

  void SetPosX(double v) { Store(FPosX, v); }
  void SetPosY(double v) { Store(FPosY, v); }
  void SetLayer(int v);  // values outside 1..16 are ignored
  void SetAttachToData(TTxtLblAttachMode v) { Store(FAttachToData, v); }
  void SetColorBkg(TColor v) { Store(FColorBkg, v); }
  void SetColorBorder(TColor v) { Store(FColorBorder, v); }
  void SetColorShadow(TColor v) { Store(FColorShadow, v); }
  void SetShadowDx(int v) { Store(FShadowDx, v); }
  void SetShadowDy(int v) { Store(FShadowDy, v); }
  void SetTransparent(bool v) { Store(FTransparent, v); }
  void SetAlignment(TAlignment v) { Store(FAlignment, v); }
  void SetVerticalAlignment(TVerticalAlignment v) { Store(FVerticalAlignment, v); }
  void SetFont(const TFont& v) { Store(FFont, v); }  // copies the attributes
  void SetMode(TTxtLblMode v) { Store(FMode, v); }
  // Control characters other than line feed become blanks.
  void SetCaption(const std::string& v);
  void SetVisible(bool v) { Store(FVisible, v); }

  void Assign(const TPersistent& Source) override;

private:
  double FPosX = 100.0;
  double FPosY = 10.0;
  int FLayer = 1;
  TTxtLblAttachMode FAttachToData = TTxtLblAttachMode::tlamNone;
  TColor FColorBkg = clSilver;
  TColor FColorBorder = clBlack;
  TColor FColorShadow = clGray;
  int FShadowDx = 0;
  int FShadowDy = 0;
  bool FTransparent = false;
  TAlignment FAlignment = TAlignment::taCenter;
  TVerticalAlignment FVerticalAlignment = TVerticalAlignment::vaBottom;
  TFont FFont;
  TTxtLblMode FMode = TTxtLblMode::tlsimple;
  std::string FCaption;
  bool FVisible = true;
};

// The published form of the text label, as the chart lists it.
class TTextLabel : public TCustomTextLabel {};

}  // namespace zyl
