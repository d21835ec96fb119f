package com.brenk.wyr;

/**
 * The {@code repeat} word of {@code WYR.setTexture}: the x axis's mode in bits
 * 8 to 11, the y axis's in bits 0 to 3. The image tiles only when both axes
 * have a mode other than {@link #NONE}; otherwise points outside it take the
 * colour of the nearest edge pixel.
 */
public final class TextureWraps {
    private TextureWraps() {}

    /** Mode: no tiling. */
    public static final int NONE = 0;
    /** Mode: the image repeats. */
    public static final int REPEAT = 1;
    /** Mode: the image repeats, mirrored every second time. */
    public static final int REFLECT = 2;

    /** Both axes repeat. */
    public static final int REPEAT_BOTH = word(REPEAT, REPEAT);
    /** Both axes reflect. */
    public static final int REFLECT_BOTH = word(REFLECT, REFLECT);

    /**
     * The word for a mode on each axis.
     *
     * @param x the x axis's mode
     * @param y the y axis's mode
     * @return the {@code repeat} argument
     */
    public static int word(int x, int y) {
        return (x & 0xF) << 8 | (y & 0xF);
    }
}
