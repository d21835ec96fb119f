package com.brenk.wyr;

/** Hint keys of setHint and setHintValue, as the tests pass them. */
final class Hint {
    private Hint() {}

    static final int ANTIALIAS = 1;
    static final int CLIP_ANTIALIAS = 4;
    static final int DEVICE_PEN = 8;
    /** Its value (0..3) goes through setHintValue. */
    static final int STROKE_CONTROL = 0x600;
    /** Its value (the image sampling filter) goes through setHintValue. */
    static final int INTERPOLATION = 0xF800;
}
