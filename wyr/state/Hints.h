#pragma once

namespace wyr {

// Rendering hint keys, as Java passes them.
constexpr int HINT_ANTIALIAS = 1;
constexpr int HINT_RESERVED_2 = 2;
constexpr int HINT_CLIP_ANTIALIAS = 4;
constexpr int HINT_DEVICE_PEN = 8;
constexpr int HINT_STROKE_CONTROL = 0x600;
constexpr int HINT_INTERPOLATION = 0xF800;

inline bool isHintKey(int key) noexcept {
    return key == HINT_ANTIALIAS || key == HINT_RESERVED_2 || key == HINT_CLIP_ANTIALIAS ||
           key == HINT_DEVICE_PEN || key == HINT_STROKE_CONTROL || key == HINT_INTERPOLATION;
}

// Bits of GraphicsState::flags.
constexpr unsigned CLIP_RECT = 1;
constexpr unsigned CLIP_CURVES = 2;

// Transform types, kept in bits 3-6 of GraphicsState::flags.
constexpr unsigned TX_IDENTITY = 8;
constexpr unsigned TX_TRANSLATE = 16;
constexpr unsigned TX_RIGID = 32;
constexpr unsigned TX_RIGID_TRANSLATE = 48;
constexpr unsigned TX_GENERAL = 64;
constexpr unsigned TX_MASK = 0x78;

// Filling rules.
constexpr int FILL_NON_ZERO = 0;
constexpr int FILL_EVEN_ODD = 1;

}  // namespace wyr
