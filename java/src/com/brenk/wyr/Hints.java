package com.brenk.wyr;

/**
 * Keys and values of {@code WYR.setHint} (and its twin {@code setHintValue}).
 * A key outside these six is ignored. The four switches take {@link #OFF} or
 * any other value for on; the two fields keep only their low bits (2 for
 * stroke control, 5 for interpolation). A new graphics context has every hint
 * off and interpolation {@link #NEAREST}.
 */
public final class Hints {
    private Hints() {}

    /** Key: solid-colour shapes are anti-aliased when on, aliased when off. */
    public static final int ANTIALIAS = 1;
    /** Key: stored and read by nothing; kept because the toolkit sends it. */
    public static final int RESERVED_2 = 2;
    /** Key: a clip path clips with partial coverage when on; when off only fully covered pixels survive. */
    public static final int CLIP_ANTIALIAS = 4;
    /** Key: strokes are widened in device space, so a scaling or shearing transform does not distort the pen. */
    public static final int DEVICE_PEN = 8;
    /** Key: value 0 to 3; bit 0 shifts strokes by half a device pixel in x, bit 1 in y. */
    public static final int STROKE_CONTROL = 0x600;
    /** Key: value 0 to 31, the image sampling filter ({@link #NEAREST} ... {@link #BLACKMAN}; 17 to 31 sample as nearest). */
    public static final int INTERPOLATION = 0xF800;

    /** Value of a switch: off. */
    public static final int OFF = 0;
    /** Value of a switch: on (any value but 0 is on). */
    public static final int ON = 1;

    /** Stroke control: strokes where the geometry puts them. */
    public static final int STROKE_AS_IS = 0;
    /** Stroke control: shifted by half a pixel in x. */
    public static final int STROKE_SHIFT_X = 1;
    /** Stroke control: shifted by half a pixel in y. */
    public static final int STROKE_SHIFT_Y = 2;
    /** Stroke control: shifted by half a pixel in x and y, so that a one-pixel line at integer coordinates covers whole pixels. */
    public static final int STROKE_SHIFT_XY = 3;

    /** Interpolation: nearest neighbour (also hard pattern pixels for line patterns). */
    public static final int NEAREST = 0;
    /** Interpolation: bilinear (any value from 1 gives line patterns bilinear blending). */
    public static final int BILINEAR = 1;
    /** Interpolation: bicubic, radius 2. */
    public static final int BICUBIC = 2;
    /** Interpolation: spline16, radius 2. */
    public static final int SPLINE16 = 3;
    /** Interpolation: spline36, radius 3. */
    public static final int SPLINE36 = 4;
    /** Interpolation: Hanning, radius 1. */
    public static final int HANNING = 5;
    /** Interpolation: Hamming, radius 1. */
    public static final int HAMMING = 6;
    /** Interpolation: Hermite, radius 1. */
    public static final int HERMITE = 7;
    /** Interpolation: Kaiser (b = 6.33), radius 1. */
    public static final int KAISER = 8;
    /** Interpolation: quadric, radius 1.5. */
    public static final int QUADRIC = 9;
    /** Interpolation: Catmull-Rom, radius 2. */
    public static final int CATROM = 10;
    /** Interpolation: Gaussian, radius 2. */
    public static final int GAUSSIAN = 11;
    /** Interpolation: Bessel, radius 3.2383. */
    public static final int BESSEL = 12;
    /** Interpolation: Mitchell (b = c = 1/3), radius 2. */
    public static final int MITCHELL = 13;
    /** Interpolation: sinc, radius 2. */
    public static final int SINC = 14;
    /** Interpolation: Lanczos, radius 2. */
    public static final int LANCZOS = 15;
    /** Interpolation: Blackman, radius 2. */
    public static final int BLACKMAN = 16;
}
