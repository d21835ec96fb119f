package com.brenk.wyr;

/** Hint keys of setHint and setHintValue, as the tests pass them (the public names are in {@link Hints}). */
final class Hint {
    private Hint() {}

    static final int ANTIALIAS = Hints.ANTIALIAS;
    static final int CLIP_ANTIALIAS = Hints.CLIP_ANTIALIAS;
    static final int DEVICE_PEN = Hints.DEVICE_PEN;
    /** Its value (0..3) goes through setHintValue. */
    static final int STROKE_CONTROL = Hints.STROKE_CONTROL;
    /** Its value (the image sampling filter) goes through setHintValue. */
    static final int INTERPOLATION = Hints.INTERPOLATION;
}
