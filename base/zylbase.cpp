/*
 * Holds the setters and Assign methods of the property objects. Setters go through Store, which
 * raises OnChange. Assign copies fields directly without raising any event, and it also copies the
 * OnChange handler. Sources of another type are passed on to TPersistent::Assign.
 */
#include "base/zylbase.hpp"

#include <algorithm>

namespace zyl {

// Clamped rather than rejected: 0 becomes 1 and 20 becomes 16. Store notifies even when the value
// is unchanged.
void TCrossHair::SetLayer(int v) { Store(FLayer, std::clamp(v, 1, 16)); }

void TCrossHair::Assign(const TPersistent& Source) {
  const auto* s = dynamic_cast<const TCrossHair*>(&Source);
  if (!s) return TPersistent::Assign(Source);
  FPosX = s->FPosX;
  FPosY = s->FPosY;
  FColor = s->FColor;
  FLayer = s->FLayer;
  FMode = s->FMode;
  FLineType = s->FLineType;
  FLineWid = s->FLineWid;
  // The copy reports changes to the same handler as its source.
  OnChange = s->OnChange;
}

void TDTLabel::Assign(const TPersistent& Source) {
  const auto* s = dynamic_cast<const TDTLabel*>(&Source);
  if (!s) return TPersistent::Assign(Source);
  FTimeFormat = s->FTimeFormat;
  FDateSeparator = s->FDateSeparator;
  FTimeSeparator = s->FTimeSeparator;
  FYearLength = s->FYearLength;
  FMonthName = s->FMonthName;
  FDateOrder = s->FDateOrder;
  FDateForTime = s->FDateForTime;
  OnChange = s->OnChange;
}

void TCustomTextLabel::SetLayer(int v) {
  // Out-of-range values are dropped with no event, unlike TCrossHair, which clamps.
  if (v >= 1 && v <= 16) Store(FLayer, v);
}

void TCustomTextLabel::SetCaption(const std::string& v) {
  std::string s = v;
  // The cast to unsigned char keeps bytes of 128 and above out of the test. Tabs and carriage
  // returns become spaces.
  std::replace_if(s.begin(), s.end(),
                  [](char ch) { return static_cast<unsigned char>(ch) < 32 && ch != '\n'; }, ' ');
  Store(FCaption, s);
}

void TCustomTextLabel::Assign(const TPersistent& Source) {
  const auto* s = dynamic_cast<const TCustomTextLabel*>(&Source);
  if (!s) return TPersistent::Assign(Source);
  FPosX = s->FPosX;
  FPosY = s->FPosY;
  FLayer = s->FLayer;
  FAttachToData = s->FAttachToData;
  FColorBkg = s->FColorBkg;
  FColorBorder = s->FColorBorder;
  FColorShadow = s->FColorShadow;
  FShadowDx = s->FShadowDx;
  FShadowDy = s->FShadowDy;
  FTransparent = s->FTransparent;
  FAlignment = s->FAlignment;
  FVerticalAlignment = s->FVerticalAlignment;
  FFont = s->FFont;
  FMode = s->FMode;
  FCaption = s->FCaption;
  FVisible = s->FVisible;
  OnChange = s->OnChange;
}

}  // namespace zyl
