package com.brenk.wyr;

/**
 * The seven-int {@code info} array of {@code WYR.drawSWTImage},
 * {@code WYR.drawAWTImage} and {@code WYR.convertData}, with factories for the
 * common layouts.
 *
 * <table>
 * <caption>What each index holds</caption>
 * <tr><th>index</th><th>toolkit image data ({@code drawSWTImage}, {@code convertData})</th><th>AWT pixel arrays ({@code drawAWTImage})</th></tr>
 * <tr><td>0</td><td>1: direct palette (masks and shifts); anything else: indexed palette</td><td>not used</td></tr>
 * <tr><td>1</td><td>width in pixels</td><td>width in pixels</td></tr>
 * <tr><td>2</td><td>height in rows</td><td>height in rows</td></tr>
 * <tr><td>3</td><td>bits per pixel: 1, 2, 4, 8, 16, 24 or 32</td><td>not used</td></tr>
 * <tr><td>4</td><td>bytes from one row to the next</td><td>bytes from one row to the next</td></tr>
 * <tr><td>5</td><td>global alpha 0 to 255, or -1 for none</td><td>1: the pixels are premultiplied</td></tr>
 * <tr><td>6</td><td>transparent pixel value or palette index, or -1 for none</td><td>the layout, one of the {@code TYPE_} codes</td></tr>
 * </table>
 *
 * <p>The toolkit's {@code palette} array is, for a direct palette, six ints:
 * red mask, red shift, green mask, green shift, blue mask, blue shift (a
 * negative shift shifts right); for an indexed palette one 0x00RRGGBB int per
 * entry. Integers in {@code int[]} and {@code short[]} pixel arrays are read
 * in the machine's byte order.
 */
public final class ImageInfo {
    private ImageInfo() {}

    /** Index of the palette kind. */
    public static final int DIRECT = 0;
    /** Index of the width. */
    public static final int WIDTH = 1;
    /** Index of the height. */
    public static final int HEIGHT = 2;
    /** Index of the depth in bits per pixel. */
    public static final int DEPTH = 3;
    /** Index of the row stride in bytes. */
    public static final int BYTES_PER_LINE = 4;
    /** Index of the global alpha (toolkit data) or the premultiplied flag (AWT arrays). */
    public static final int ALPHA = 5;
    /** Index of the transparent pixel (toolkit data) or the layout code (AWT arrays). */
    public static final int TRANSPARENT_PIXEL_OR_TYPE = 6;

    /** AWT layout ({@code int[]}): 0x??RRGGBB, opaque. */
    public static final int TYPE_INT_RGB = 1;
    /** AWT layout ({@code int[]}): 0xAARRGGBB. */
    public static final int TYPE_INT_ARGB = 2;
    /** AWT layout ({@code int[]}): 0xAARRGGBB, premultiplied. */
    public static final int TYPE_INT_ARGB_PRE = 3;
    /** AWT layout ({@code int[]}): 0x??BBGGRR, opaque. */
    public static final int TYPE_INT_BGR = 4;
    /** AWT layout ({@code byte[]}): bytes B, G, R, opaque. */
    public static final int TYPE_3BYTE_BGR = 5;
    /** AWT layout ({@code byte[]}): bytes A, B, G, R. */
    public static final int TYPE_4BYTE_ABGR = 6;
    /** AWT layout ({@code byte[]}): bytes A, B, G, R, premultiplied. */
    public static final int TYPE_4BYTE_ABGR_PRE = 7;
    /** AWT layout ({@code short[]}): 5-6-5 bits red, green, blue, opaque. */
    public static final int TYPE_USHORT_565_RGB = 8;
    /** AWT layout ({@code short[]}): 5-5-5 bits red, green, blue, opaque. */
    public static final int TYPE_USHORT_555_RGB = 9;

    /** No global alpha, or no transparent pixel. */
    public static final int NONE = -1;

    /**
     * Info for an AWT pixel array.
     *
     * @param type one of the {@code TYPE_} codes
     * @param width width in pixels
     * @param height height in rows
     * @param bytesPerLine bytes from one row to the next
     * @return the seven ints
     */
    public static int[] awt(int type, int width, int height, int bytesPerLine) {
        boolean pre = type == TYPE_INT_ARGB_PRE || type == TYPE_4BYTE_ABGR_PRE;
        return new int[] {0, width, height, 0, bytesPerLine, pre ? 1 : 0, type};
    }

    /**
     * Info for an {@code int[]} of 0xAARRGGBB pixels, rows packed: the array
     * layout of {@code BufferedImage.TYPE_INT_ARGB}.
     *
     * @param width width in pixels
     * @param height height in rows
     * @return the seven ints
     */
    public static int[] intArgb(int width, int height) {
        return awt(TYPE_INT_ARGB, width, height, 4 * width);
    }

    /**
     * Info for toolkit image data with a direct palette: pass the six-int
     * masks-and-shifts palette with it.
     *
     * @param width width in pixels
     * @param height height in rows
     * @param depth bits per pixel (16, 24 or 32)
     * @param bytesPerLine bytes from one row to the next
     * @param globalAlpha 0 to 255, or {@link #NONE}
     * @param transparentPixel the pixel value drawn transparent, or {@link #NONE}
     * @return the seven ints
     */
    public static int[] direct(int width, int height, int depth, int bytesPerLine, int globalAlpha, int transparentPixel) {
        return new int[] {1, width, height, depth, bytesPerLine, globalAlpha, transparentPixel};
    }

    /**
     * Info for toolkit image data with an indexed palette: pass one 0x00RRGGBB
     * int per palette entry with it.
     *
     * @param width width in pixels
     * @param height height in rows
     * @param depth bits per pixel (1, 2, 4 or 8)
     * @param bytesPerLine bytes from one row to the next
     * @param globalAlpha 0 to 255, or {@link #NONE}
     * @param transparentIndex the palette index drawn transparent, or {@link #NONE}
     * @return the seven ints
     */
    public static int[] indexed(int width, int height, int depth, int bytesPerLine, int globalAlpha, int transparentIndex) {
        return new int[] {0, width, height, depth, bytesPerLine, globalAlpha, transparentIndex};
    }

    /**
     * The six-int palette of toolkit data with a direct palette.
     *
     * @param redMask the red bits of a pixel value
     * @param redShift the shift that brings them to bits 0 to 7 (negative: right)
     * @param greenMask the green bits
     * @param greenShift their shift
     * @param blueMask the blue bits
     * @param blueShift their shift
     * @return the palette array
     */
    public static int[] directPalette(int redMask, int redShift, int greenMask, int greenShift, int blueMask, int blueShift) {
        return new int[] {redMask, redShift, greenMask, greenShift, blueMask, blueShift};
    }
}
