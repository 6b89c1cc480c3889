#pragma once
// Small fixtures shared by the display tests: atlases written as text.
#include <string>

#include "assets/BitmapData.hpp"
#include "display/FlxAtlasFrames.hpp"
#include "display/FlxGraphic.hpp"

namespace flx::test {

// A 64 x 64 sheet; frame names are out of order on purpose.
inline const char* kSheetXml = R"(<?xml version="1.0" encoding="utf-8"?>
<TextureAtlas imagePath="sheet.png">
  <SubTexture name="idle0002" x="20" y="0" width="10" height="10"/>
  <SubTexture name="idle0000" x="0" y="0" width="10" height="10"/>
  <SubTexture name="idle0001" x="10" y="0" width="10" height="10"/>
  <SubTexture name="sing0000" x="0" y="10" width="20" height="12" frameX="-2" frameY="-3" frameWidth="24" frameHeight="16"/>
  <SubTexture name="sing0001" x="20" y="10" width="12" height="20" rotated="true"/>
  <SubTexture name="hold0000" x="40" y="0" width="8" height="8"/>
</TextureAtlas>
)";

inline Ref<FlxGraphic> sheetGraphic(int w = 64, int h = 64) {
    return make<FlxGraphic>("test-sheet", BitmapData::create(w, h, 0xFFFFFFFF));
}

inline Ref<FlxAtlasFrames> sheetFrames() {
    return FlxAtlasFrames::parseSparrow(sheetGraphic(), kSheetXml);
}

}  // namespace flx::test
