/*
 * Steps two stored choices, resolution and detail, from a pair of buttons. Create makes the
 * buttons, Change moves the pressed row's choice along its list and writes that one alone, and
 * Refresh rereads the settings to caption both. The object holds no copy of the choices, so the
 * captions follow whatever the settings say.
 */
#include "game/view_quality_rows.h"

#include "game/form_controls.h"
#include "scene/gui.h"

namespace velmora {

namespace {
// The order a row steps through, Right going down the list.
constexpr TResolutionChoice kResolutions[] = {TResolutionChoice::Auto, TResolutionChoice::Full,
                                              TResolutionChoice::ThreeQuarters, TResolutionChoice::Half};
constexpr TDetailLevel kDetails[] = {TDetailLevel::High, TDetailLevel::Medium, TDetailLevel::Low};

template <class T, size_t N>
T Stepped(const T (&values)[N], const T current, const int step) {
  // A current value that is missing from the list counts as the first.
  int at = 0;
  for (size_t i = 0; i < N; ++i) {
    if (values[i] == current) at = static_cast<int>(i);
  }
  const int count = static_cast<int>(N);
  // Adding count after the first remainder keeps the index from going negative. With three values,
  // a step of -1 from index 0 gives -1 % 3 = -1, then (-1 + 3) % 3 = 2, the last one.
  return values[static_cast<size_t>(((at + step) % count + count) % count)];
}
}  // namespace

const char* ResolutionCaption(const TResolutionChoice choice) {
  switch (choice) {
    case TResolutionChoice::Auto: return "Resolution: Auto";
    case TResolutionChoice::Full: return "Resolution: 100 %";
    case TResolutionChoice::ThreeQuarters: return "Resolution: 75 %";
    case TResolutionChoice::Half: return "Resolution: 50 %";
  }
  return "Resolution: Auto";
}

const char* DetailCaption(const TDetailLevel level) {
  switch (level) {
    case TDetailLevel::High: return "Detail: High";
    case TDetailLevel::Medium: return "Detail: Medium";
    case TDetailLevel::Low: return "Detail: Low";
  }
  return "Detail: High";
}

void TViewQualityRows::Create(TGuiForm& form, const float width, const float height,
                              const std::function<void(TGuiButton*)>& onClick) {
  for (TGuiButton** row : {&FResolution, &FDetail}) {
    *row = MakeButton(form, "", kDesignLeft, kDesignTop, width, height, {});
    // Captured by value, because the click comes long after the loop's own variable is gone.
    TGuiButton* const self = *row;
    self->OnButtonClick = [onClick, self] { onClick(self); };
  }
  Refresh();
}

bool TViewQualityRows::Change(const TGuiButton* row, const int step) {
  if (!row || (row != FResolution && row != FDetail)) return false;
  TViewQuality quality = ReadViewQuality();
  if (row == FResolution) {
    quality.Resolution = Stepped(kResolutions, quality.Resolution, step);
    WriteResolutionChoice(quality.Resolution);
  } else {
    quality.Detail = Stepped(kDetails, quality.Detail, step);
    WriteDetailLevel(quality.Detail);
  }
  Refresh();
  // The quality was read whole above, so OnChange gets the untouched choice along with the new
  // one.
  if (OnChange) OnChange(quality);
  return true;
}

void TViewQualityRows::Refresh() {
  if (!FResolution || !FDetail) return;
  const TViewQuality quality = ReadViewQuality();
  FResolution->Caption = ResolutionCaption(quality.Resolution);
  FDetail->Caption = DetailCaption(quality.Detail);
}

}  // namespace velmora
