// Six-area colour fields.
#include "app/lighting/LightAreas.h"

namespace {

// The stride of eight puts each area's label before its seven buttons.
constexpr int kFirstButton = 149;
constexpr int kIdsPerArea = 8;  // a label, then the seven buttons

struct AreaField {
  int LightData::*field;
  int shift;
};

// Row n-1 serves area n, in the order of the table in LightAreas.h.
constexpr AreaField kFields[LightAreas::kAreas] = {
    {&LightData::speed, 4},      {&LightData::direction, 0}, {&LightData::direction, 4},
    {&LightData::colorindex, 0}, {&LightData::colorindex, 4}, {&LightData::speed, 0},
};

bool ValidArea(int area) { return area >= 1 && area <= LightAreas::kAreas; }

}  // namespace

int LightAreas::Index(const LightData& light, int area) {
  if (!ValidArea(area)) return 0;
  const AreaField& f = kFields[area - 1];
  return (light.*f.field >> f.shift) & 0x0F;
}

void LightAreas::SetIndex(LightData& light, int area, int index) {
  if (!ValidArea(area)) return;
  const AreaField& f = kFields[area - 1];
  int& value = light.*f.field;
  // Clears the area's nibble, then ORs in the low four bits of index: index 17 stores 1, and the
  // field's other nibble is kept.
  value = (value & ~(0x0F << f.shift)) | ((index & 0x0F) << f.shift);
}

int LightAreas::FirstButton(int area) { return kFirstButton + kIdsPerArea * (area - 1); }

bool LightAreas::FromButton(int id, int& area, int& index) {
  const int offset = id - kFirstButton;
  // Offset 7 of each stride is the next area's label and is refused. Id 166: offset 17, area 3,
  // index 1.
  if (offset < 0 || offset >= kIdsPerArea * kAreas || offset % kIdsPerArea >= kColours) return false;
  area = offset / kIdsPerArea + 1;
  index = offset % kIdsPerArea;
  return true;
}
