package com.brenk.wyr.internal;

/**
 * The renderer's 54 entry points: pixel buffers, images over them, graphics
 * contexts that draw into images, the copy of finished pixels to a device
 * context, and operations on pixel regions. The library loads when this class
 * is first used ({@link NativeLoader} says from where).
 *
 * <p><b>Handles.</b> Every object the library creates is handed out as an
 * {@code int} handle; 0 means none. A handle that was never issued, was
 * deleted, or names an object of another kind acts like 0.
 *
 * <p><b>Bad input.</b> No method throws or reports errors: a 0 handle, a null
 * or too short array, an image that has gone, an empty clip, or memory running
 * out makes a call do nothing, and calls that return a handle return 0. Every
 * call finishes in bounded time whatever the numbers (NaN, infinities, huge
 * sizes).
 *
 * <p><b>Pixels.</b> A buffer holds 32-bit pixels, bytes B, G, R, A in memory
 * (the int 0xAARRGGBB), premultiplied once drawn into, rows stored bottom-up.
 * Its pixel memory is allocated on first use (the first drawing, or an
 * operation that needs it) and filled with the clear colour.
 *
 * <p><b>Threads.</b> Calls on one image, its buffer and its graphics contexts
 * must come from one thread at a time; different images may be used from
 * different threads at once. The delete calls may come from any thread, also
 * while another thread draws: the drawing finishes on the objects it holds.
 *
 * <p>Coordinates of the drawing calls are in user space, mapped to device
 * pixels by {@link #setTransform(int, double[])}; y grows downwards.
 */
public final class WYR {
    static {
        NativeLoader.load("wyr");
    }

    private WYR() {}

    // Timer
    /**
     * The current value of the system's high-resolution counter.
     *
     * @return the count, or 0 when the counter cannot be read
     */
    public static native long queryPerformanceCounter();

    /**
     * How many counts of {@link #queryPerformanceCounter()} make a second.
     *
     * @return counts per second, or 0 when the counter cannot be read
     */
    public static native long queryPerformanceFrequency();

    // Buffers, images, graphics contexts
    /**
     * Creates a buffer of width x height 32-bit premultiplied pixels (bytes B, G, R, A; rows stored
     * bottom-up). No pixel memory is taken yet: the first drawing into an image over the buffer, or
     * an image operation that needs the pixels, allocates width x height x 4 bytes and fills them
     * with the clear colour.
     *
     * @param width pixels per row
     * @param height rows
     * @param argb the clear colour, 0xAARRGGBB, stored as given (not premultiplied)
     * @return the buffer's handle (Java holds one reference; drop it with {@link
     *     #deleteDataBuffer(int)}), or 0 when it cannot be created
     */
    public static native int createDataBuffer(int width, int height, int argb);

    /**
     * Sets the clear colour; when the buffer has pixel memory every pixel is filled with it at
     * once, otherwise it only applies when the memory is allocated.
     *
     * @param buffer a buffer handle; 0 or a stale handle does nothing
     * @param argb the colour, 0xAARRGGBB, stored as given
     */
    public static native void clearDataBuffer(int buffer, int argb);

    /**
     * Drops Java's reference to a buffer. The buffer lives on while an image over it or a call in
     * progress holds it. May be called from any thread.
     *
     * @param buffer a buffer handle; 0 or a stale handle does nothing
     */
    public static native void deleteDataBuffer(int buffer);

    /**
     * Creates an image over a buffer; the image keeps the buffer alive.
     *
     * @param buffer a buffer handle
     * @return the image's handle (drop it with {@link #deleteNativeImage(int)}), or 0 when {@code
     *     buffer} is 0 or stale or the image cannot be created
     */
    public static native int createNativeImage(int buffer);

    /**
     * Drops Java's reference to an image (a buffer handle is dropped as by {@link
     * #deleteDataBuffer(int)}). Graphics contexts on the image then draw nothing. May be called
     * from any thread, also while another thread draws into the image.
     *
     * @param image an image handle; 0 or a stale handle does nothing
     */
    public static native void deleteNativeImage(int image);

    /**
     * Creates a graphics context on an image: identity transform, clip to the whole image, opaque
     * black paint, a 1-unit pen with square caps and miter joins, {@code SRC_OVER} at extra alpha
     * 1, all hints off. It holds the image weakly: once the image is deleted it draws nothing. All
     * contexts of one image share its rasteriser, so calls on one image and its contexts must come
     * from one thread at a time.
     *
     * @param image an image handle
     * @return the context's handle (destroy it with {@link #deleteGraphics(int)}), or 0
     */
    public static native int createGraphics(int image);

    /**
     * Copies a graphics context with all its state; the copy then changes independently.
     *
     * @param graphics a context handle
     * @return the copy's handle, or 0 when {@code graphics} is 0 or stale, its image is gone, or
     *     memory runs out
     */
    public static native int cloneGraphics(int graphics);

    /**
     * Destroys a graphics context. May be called from any thread.
     *
     * @param graphics a context handle; 0 or a stale handle does nothing
     */
    public static native void deleteGraphics(int graphics);

    // State
    /**
     * Sets one rendering hint.
     *
     * @param graphics a context handle; 0 does nothing
     * @param key one of the {@link com.brenk.wyr.Hints} keys; any other key is ignored
     * @param value 0 (off) or non-zero (on) for the switches; the low 2 bits for {@code
     *     STROKE_CONTROL}, the low 5 bits (the sampling filter) for {@code INTERPOLATION}
     */
    public static native void setHint(int graphics, int key, int value);

    /**
     * The same as {@link #setHint(int, int, int)}.
     *
     * @param graphics a context handle; 0 does nothing
     * @param key one of the {@link com.brenk.wyr.Hints} keys; any other key is ignored
     * @param value 0 (off) or non-zero (on) for the switches; the low 2 bits for {@code
     *     STROKE_CONTROL}, the low 5 bits (the sampling filter) for {@code INTERPOLATION}
     */
    public static native void setHintValue(int graphics, int key, int value);

    /**
     * Sets the transform from user space to device pixels: x' = sx*x + shx*y + tx, y' = shy*x +
     * sy*y + ty.
     *
     * @param graphics a context handle; 0 does nothing
     * @param matrix six doubles sx, shy, shx, sy, tx, ty, or null for the identity
     */
    public static native void setTransform(int graphics, double[] matrix);

    /**
     * Sets the clip: a rectangle, a path, or none. A shorter array than the count asks for makes
     * the call do nothing.
     *
     * @param graphics a context handle; 0 does nothing
     * @param count below 1: the whole image (arrays not read); 4 with null {@code types}: the
     *     rectangle (x1, y1, x2, y2) from {@code coords}, in device pixels; otherwise the number of
     *     path segments
     * @param types path segment codes ({@link com.brenk.wyr.PathSegments})
     * @param coords the segments' coordinates, transformed by the current transform for a path
     * @param nonZero the path's fill rule: true non-zero, false even-odd
     */
    public static native void setClip(int graphics, int count, byte[] types, double[] coords, boolean nonZero);

    // Shapes
    /**
     * Strokes a line with the current pen and paint.
     *
     * @param graphics a context handle; 0 does nothing
     * @param x1 start x, user space
     * @param y1 start y
     * @param x2 end x
     * @param y2 end y
     */
    public static native void drawLine(int graphics, int x1, int y1, int x2, int y2);

    /**
     * Strokes the outline of a rectangle.
     *
     * @param graphics a context handle; 0 does nothing
     * @param x left edge, user space
     * @param y top edge, user space
     * @param w width; nothing is drawn when it is negative
     * @param h height; nothing is drawn when it is negative
     */
    public static native void drawRect(int graphics, int x, int y, int w, int h);

    /**
     * Fills a rectangle.
     *
     * @param graphics a context handle; 0 does nothing
     * @param x left edge, user space
     * @param y top edge, user space
     * @param w width; nothing is drawn when it is negative
     * @param h height; nothing is drawn when it is negative
     */
    public static native void fillRect(int graphics, int x, int y, int w, int h);

    /**
     * Strokes the ellipse inside a rectangle.
     *
     * @param graphics a context handle; 0 does nothing
     * @param x left edge, user space
     * @param y top edge, user space
     * @param w width; nothing is drawn when it is negative
     * @param h height; nothing is drawn when it is negative
     */
    public static native void drawOval(int graphics, int x, int y, int w, int h);

    /**
     * Fills the ellipse inside a rectangle.
     *
     * @param graphics a context handle; 0 does nothing
     * @param x left edge, user space
     * @param y top edge, user space
     * @param w width; nothing is drawn when it is negative
     * @param h height; nothing is drawn when it is negative
     */
    public static native void fillOval(int graphics, int x, int y, int w, int h);

    /**
     * Strokes an arc of the ellipse inside a rectangle.
     *
     * @param graphics a context handle; 0 does nothing
     * @param x left edge, user space
     * @param y top edge, user space
     * @param w width; nothing is drawn when it is negative
     * @param h height; nothing is drawn when it is negative
     * @param start start angle in degrees, counter-clockwise from 3 o'clock
     * @param extent the arc's angle in degrees (negative: clockwise)
     */
    public static native void drawArc(int graphics, int x, int y, int w, int h, int start, int extent);

    /**
     * Fills a pie: an arc of the ellipse inside a rectangle, closed through the centre.
     *
     * @param graphics a context handle; 0 does nothing
     * @param x left edge, user space
     * @param y top edge, user space
     * @param w width; nothing is drawn when it is negative
     * @param h height; nothing is drawn when it is negative
     * @param start start angle in degrees, counter-clockwise from 3 o'clock
     * @param extent the arc's angle in degrees (negative: clockwise)
     */
    public static native void fillArc(int graphics, int x, int y, int w, int h, int start, int extent);

    /**
     * Strokes a rectangle with rounded corners.
     *
     * @param graphics a context handle; 0 does nothing
     * @param x left edge, user space
     * @param y top edge, user space
     * @param w width; nothing is drawn when it is negative
     * @param h height; nothing is drawn when it is negative
     * @param arcWidth the corners' horizontal diameter
     * @param arcHeight the corners' vertical diameter
     */
    public static native void drawRoundRect(int graphics, int x, int y, int w, int h, int arcWidth, int arcHeight);

    /**
     * Fills a rectangle with rounded corners.
     *
     * @param graphics a context handle; 0 does nothing
     * @param x left edge, user space
     * @param y top edge, user space
     * @param w width; nothing is drawn when it is negative
     * @param h height; nothing is drawn when it is negative
     * @param arcWidth the corners' horizontal diameter
     * @param arcHeight the corners' vertical diameter
     */
    public static native void fillRoundRect(int graphics, int x, int y, int w, int h, int arcWidth, int arcHeight);

    /**
     * Strokes a closed polygon. Nothing happens when an array is null or shorter than {@code n}.
     *
     * @param graphics a context handle; 0 does nothing
     * @param n the number of points
     * @param xs x of each point, user space
     * @param ys y of each point
     */
    public static native void drawPolygon(int graphics, int n, int[] xs, int[] ys);

    /**
     * Fills a polygon with the context's fill rule (the one the last {@code drawPath} left,
     * non-zero at first). Nothing happens when an array is null or shorter than {@code n}.
     *
     * @param graphics a context handle; 0 does nothing
     * @param n the number of points
     * @param xs x of each point, user space
     * @param ys y of each point
     */
    public static native void fillPolygon(int graphics, int n, int[] xs, int[] ys);

    /**
     * Strokes an open polyline. Nothing happens when an array is null or shorter than {@code n}.
     *
     * @param graphics a context handle; 0 does nothing
     * @param n the number of points
     * @param xs x of each point, user space
     * @param ys y of each point
     */
    public static native void drawPolyline(int graphics, int n, int[] xs, int[] ys);

    /**
     * Fills and/or strokes a general path. Stroking uses the non-zero rule; a fill uses {@code
     * nonZero}, and the rule then stays with the context for later fills. Segments beyond what the
     * arrays hold are not read.
     *
     * @param graphics a context handle; 0 does nothing
     * @param count the number of segments; 0 or less does nothing
     * @param types segment codes ({@link com.brenk.wyr.PathSegments})
     * @param coords the segments' coordinates in user space
     * @param nonZero the fill rule when filling: true non-zero, false even-odd
     * @param flags {@code FILL}, {@code STROKE}, and {@code CURVES} or {@code NO_CURVES} ({@link
     *     com.brenk.wyr.PathSegments#flags})
     */
    public static native void drawPath(int graphics, int count, byte[] types, double[] coords, boolean nonZero, int flags);

    // Paint, composite, pen
    /**
     * Paints with one colour from now on.
     *
     * @param graphics a context handle; 0 does nothing
     * @param argb the colour, 0xAARRGGBB with straight alpha
     */
    public static native void setPaint(int graphics, int argb);

    /**
     * Paints with a gradient from now on. The colour table has 256 entries, interpolated per
     * channel between the stops with straight alpha.
     *
     * @param graphics a context handle; 0 does nothing
     * @param type the shape ({@link com.brenk.wyr.Gradients}); others are linear
     * @param cycle pad, repeat or reflect beyond the ends; others pad
     * @param geometry x1, y1, x2, y2, fx, fy in user space: the start (centre) and end point, and
     *     the focus of a radial gradient
     * @param stops the stop positions, 0 to 255 in rising order; null or empty does nothing
     * @param colors one 0xAARRGGBB colour per stop
     * @param transform six doubles applied after the geometry, or null
     */
    public static native void setGradient(int graphics, int type, int cycle, double[] geometry, int[] stops, int[] colors, double[] transform);

    /**
     * Paints with an image from now on, placed by an anchor transform. The paint keeps the image
     * alive.
     *
     * @param graphics a context handle; 0 does nothing
     * @param image the image handle; 0 does nothing
     * @param transform six doubles from image pixels to user space, or null for the identity
     * @param repeat the tiling word ({@link com.brenk.wyr.TextureWraps})
     */
    public static native void setTexture(int graphics, int image, double[] transform, int repeat);

    /**
     * Sets how paint combines with the pixels already there.
     *
     * @param graphics a context handle; 0 does nothing
     * @param rule 1 to 26 ({@link com.brenk.wyr.Rules}); others are {@code SRC_OVER}
     * @param extraAlpha fades everything drawn, limited to 0 to 1
     */
    public static native void setComposite(int graphics, int rule, float extraAlpha);

    /**
     * Sets the pen for every stroking call.
     *
     * @param graphics a context handle; 0 does nothing
     * @param width the pen width in user units (device pixels under {@code DEVICE_PEN})
     * @param cap the cap ({@link com.brenk.wyr.Pens}); others are square
     * @param join the join; others are miter
     * @param miterLimit the miter limit
     * @param dash dash and gap lengths in turn, or null or empty for a solid line
     * @param dashPhase where in the dash pattern the line starts (ignored without dashes)
     */
    public static native void setStroke(int graphics, float width, int cap, int join, float miterLimit, float[] dash, float dashPhase);

    /**
     * Paints strokes with an image drawn along the lines from now on (the image's rows run across
     * the line); fills use the image as a repeating texture. The interpolation hint chooses hard
     * (0) or blended (1 to 31) pattern pixels.
     *
     * @param graphics a context handle; 0 does nothing
     * @param image the image handle; 0 does nothing
     * @param value1 recorded, not used
     * @param value2 recorded, not used
     * @param value3 recorded, not used
     */
    public static native void setLinePattern(int graphics, int image, double value1, double value2, double value3);

    // Images
    /**
     * Draws an image through a transform, with the interpolation hint, the composite and the clip.
     * Whole-pixel translations copy pixels 1:1.
     *
     * @param graphics a context handle; 0 does nothing
     * @param image the image to draw; 0, stale, or an image without pixel memory draws nothing
     * @param transform six doubles from image pixels to user space, or null for the identity
     */
    public static native void drawImage(int graphics, int image, double[] transform);

    /**
     * Draws toolkit image data (packed pixels of depth 1 to 32 with a direct or indexed palette)
     * through a transform.
     *
     * @param graphics a context handle; 0 does nothing
     * @param info the seven ints of {@link com.brenk.wyr.ImageInfo}; null does nothing
     * @param transform six doubles from image pixels to user space, or null
     * @param data the pixel rows
     * @param palette six masks and shifts (direct) or one 0x00RRGGBB per entry (indexed)
     * @param alphaData one alpha byte per pixel, rows packed, or null
     */
    public static native void drawSWTImage(int graphics, int[] info, double[] transform, byte[] data, int[] palette, byte[] alphaData);

    /**
     * Draws an AWT pixel array through a transform.
     *
     * @param graphics a context handle; 0 does nothing
     * @param info the seven ints of {@link com.brenk.wyr.ImageInfo}, index 6 the layout; a layout
     *     that does not match the array type draws nothing
     * @param transform six doubles from image pixels to user space, or null
     * @param data the pixels, {@code info[4]} bytes per row (layouts 5, 6, 7)
     */
    public static native void drawAWTImage(int graphics, int[] info, double[] transform, byte[] data);

    /**
     * Draws an AWT pixel array through a transform.
     *
     * @param graphics a context handle; 0 does nothing
     * @param info the seven ints of {@link com.brenk.wyr.ImageInfo}, index 6 the layout; a layout
     *     that does not match the array type draws nothing
     * @param transform six doubles from image pixels to user space, or null
     * @param data the pixels, {@code info[4]} bytes per row (layouts 1 to 4)
     */
    public static native void drawAWTImage(int graphics, int[] info, double[] transform, int[] data);

    /**
     * Draws an AWT pixel array through a transform.
     *
     * @param graphics a context handle; 0 does nothing
     * @param info the seven ints of {@link com.brenk.wyr.ImageInfo}, index 6 the layout; a layout
     *     that does not match the array type draws nothing
     * @param transform six doubles from image pixels to user space, or null
     * @param data the pixels, {@code info[4]} bytes per row (layouts 8, 9)
     */
    public static native void drawAWTImage(int graphics, int[] info, double[] transform, short[] data);

    // Display
    /**
     * Copies an image's pixels to a device context as they are stored: premultiplied colour, alpha
     * ignored. An image that nothing has drawn into (its buffer has no pixel memory yet) is not
     * copied at all: the device context keeps what it showed.
     *
     * @param hdc the device context (on Linux a {@link com.brenk.wyr.platform.MemoryDC})
     * @param image the image handle; 0 or stale does nothing
     * @param x left edge of the destination
     * @param y top edge of the destination
     * @param width the rectangle's width in pixels
     * @param height its height
     * @param srcX left edge in the source
     * @param srcY top edge in the source, counted from its top row
     */
    public static native void SetDIBitsToDevice(int hdc, int image, int x, int y, int width, int height, int srcX, int srcY);

    /**
     * Copies a Java array of 32-bit pixel rows, top-down, to a device context: 0x??RRGGBB per int.
     *
     * @param hdc the device context (on Linux a {@link com.brenk.wyr.platform.MemoryDC})
     * @param x left edge of the destination
     * @param y top edge of the destination
     * @param width the rectangle's width in pixels
     * @param height its height
     * @param srcX left edge in the source
     * @param srcY top edge in the source, counted from its top row
     * @param pixels the rows; null does nothing
     * @param scanWidth pixels per row of the array
     * @param scanLines rows in the array
     */
    public static native void SetDIBitsToDeviceInt(int hdc, int x, int y, int width, int height, int srcX, int srcY, int[] pixels, int scanWidth, int scanLines);

    /**
     * Copies a Java array of 24-bit pixel rows, top-down, to a device context: bytes B, G, R, rows
     * padded to 4 bytes.
     *
     * @param hdc the device context (on Linux a {@link com.brenk.wyr.platform.MemoryDC})
     * @param x left edge of the destination
     * @param y top edge of the destination
     * @param width the rectangle's width in pixels
     * @param height its height
     * @param srcX left edge in the source
     * @param srcY top edge in the source, counted from its top row
     * @param pixels the rows; null does nothing
     * @param scanWidth pixels per row of the array
     * @param scanLines rows in the array
     */
    public static native void SetDIBitsToDeviceByte(int hdc, int x, int y, int width, int height, int srcX, int srcY, byte[] pixels, int scanWidth, int scanLines);

    /**
     * Copies a Java array of 16-bit pixel rows, top-down, to a device context: 5-5-5 per short,
     * rows padded to 4 bytes.
     *
     * @param hdc the device context (on Linux a {@link com.brenk.wyr.platform.MemoryDC})
     * @param x left edge of the destination
     * @param y top edge of the destination
     * @param width the rectangle's width in pixels
     * @param height its height
     * @param srcX left edge in the source
     * @param srcY top edge in the source, counted from its top row
     * @param pixels the rows; null does nothing
     * @param scanWidth pixels per row of the array
     * @param scanLines rows in the array
     */
    public static native void SetDIBitsToDeviceShort(int hdc, int x, int y, int width, int height, int srcX, int srcY, short[] pixels, int scanWidth, int scanLines);

    // Image operations
    /**
     * Converts toolkit image data into 0xAARRGGBB ints (straight alpha), rows packed top-down. An
     * unsupported depth leaves {@code pixels} untouched.
     *
     * @param pixels receives width x height ints; null does nothing
     * @param info the seven ints of {@link com.brenk.wyr.ImageInfo}
     * @param data the pixel rows
     * @param palette six masks and shifts (direct) or one 0x00RRGGBB per entry (indexed)
     * @param alphaData one alpha byte per pixel, or null
     */
    public static native void convertData(int[] pixels, int[] info, byte[] data, int[] palette, byte[] alphaData);

    /**
     * Premultiplies or un-premultiplies the 0xAARRGGBB ints of a region of an array, in place.
     *
     * @param pixels the array; null does nothing
     * @param region six ints ({@link com.brenk.wyr.Regions}) within the array
     * @param premultiply true to premultiply, false to un-premultiply
     */
    public static native void coerceData(int[] pixels, int[] region, boolean premultiply);

    /**
     * Premultiplies or un-premultiplies a region of a buffer, in place. A buffer without pixel
     * memory is left alone.
     *
     * @param buffer a buffer handle; 0 does nothing
     * @param region six ints ({@link com.brenk.wyr.Regions})
     * @param premultiply true to premultiply, false to un-premultiply
     */
    public static native void coerceData(int buffer, int[] region, boolean premultiply);

    /**
     * Copies the pixels of one buffer's region into another's (the smaller width and height of the
     * two). Allocates the buffers' pixel memory when they have none.
     *
     * @param srcBuffer the source buffer handle
     * @param dstBuffer the destination buffer handle; the same as the source does nothing
     * @param srcRegion six ints in the source
     * @param dstRegion six ints in the destination
     */
    public static native void copyData(int srcBuffer, int dstBuffer, int[] srcRegion, int[] dstRegion);

    /**
     * Fills a region of a buffer with one colour, stored as given. A fill of the whole buffer
     * becomes its clear colour, so it allocates no pixel memory.
     *
     * @param buffer a buffer handle; 0 does nothing
     * @param region six ints ({@link com.brenk.wyr.Regions}); null does nothing
     * @param argb the colour, 0xAARRGGBB
     */
    public static native void setData(int buffer, int[] region, int argb);

    /**
     * Applies a 4 x 5 colour matrix to a region of a buffer, in place. A buffer without pixel
     * memory is left alone.
     *
     * @param buffer a buffer handle; 0 does nothing
     * @param region six ints ({@link com.brenk.wyr.Regions}); null does nothing
     * @param matrix 20 floats, row-major: rows give R', G', B', A' from R, G, B, A and an offset in
     *     channel units (0 to 255)
     * @param premultiplied true when the pixels are premultiplied (they are un-premultiplied around
     *     the matrix)
     */
    public static native void colorMatrix(int buffer, int[] region, float[] matrix, boolean premultiplied);

    /**
     * Converts a region of a buffer between sRGB and linear channel values, in place. A buffer
     * without pixel memory is left alone.
     *
     * @param buffer a buffer handle; 0 does nothing
     * @param region six ints ({@link com.brenk.wyr.Regions}); null does nothing
     * @param toSrgb true from linear to sRGB, false from sRGB to linear
     * @param premultiplied true when the pixels are premultiplied
     */
    public static native void applyLut(int buffer, int[] region, boolean toSrgb, boolean premultiplied);

    /**
     * Maps each channel of a region of a buffer through a 256-entry table, in place. A buffer
     * without pixel memory is left alone.
     *
     * @param buffer a buffer handle; 0 does nothing
     * @param region six ints ({@link com.brenk.wyr.Regions}); null does nothing
     * @param red the red table, or null to keep red
     * @param green the green table, or null
     * @param blue the blue table, or null
     * @param alpha the alpha table, or null
     * @param premultiplied true when the pixels are premultiplied
     */
    public static native void transColor(int buffer, int[] region, byte[] red, byte[] green, byte[] blue, byte[] alpha, boolean premultiplied);

    /**
     * Keeps only the alpha channel of a region of a buffer (colour bytes become 0), in place. A
     * buffer without pixel memory is left alone.
     *
     * @param buffer a buffer handle; 0 does nothing
     * @param region six ints ({@link com.brenk.wyr.Regions}); null does nothing
     */
    public static native void filterAlpha(int buffer, int[] region);

    /**
     * Blurs a region of a buffer in place, the pixels outside it left as they are. A buffer without
     * pixel memory is left alone.
     *
     * @param buffer a buffer handle; 0 does nothing
     * @param region six ints ({@link com.brenk.wyr.Regions}); null does nothing
     * @param stdDeviationX the standard deviation along x, in pixels; 0 or less does not blur along
     *     x
     * @param stdDeviationY the standard deviation along y
     * @param exact true for a true Gaussian kernel; false uses three box blurs from a deviation of
     *     2 up
     */
    public static native void gaussianBlur(int buffer, int[] region, double stdDeviationX, double stdDeviationY, boolean exact);

    /**
     * Composites a region of one buffer onto a region of another with a rule (the smaller width and
     * height of the two). Allocates the buffers' pixel memory when they have none.
     *
     * @param rule a {@link com.brenk.wyr.Rules} number; only {@code SRC_OVER}, {@code SRC_IN},
     *     {@code SRC_OUT}, {@code SRC_ATOP}, {@code XOR}, {@code MULTIPLY}, {@code SCREEN}, {@code
     *     DARKEN}, {@code LIGHTEN} and numbers outside 1 to 26 change pixels
     * @param srcBuffer the source buffer handle
     * @param dstBuffer the destination buffer handle; the same as the source does nothing
     * @param srcRegion six ints in the source
     * @param dstRegion six ints in the destination
     */
    public static native void compose(int rule, int srcBuffer, int dstBuffer, int[] srcRegion, int[] dstRegion);

    /**
     * Combines a region of one buffer with a region of another as k1*S*D + k2*S + k3*D + k4 per
     * premultiplied channel (the smaller width and height of the two).
     *
     * @param srcBuffer the source buffer handle
     * @param dstBuffer the destination buffer handle; the same as the source does nothing
     * @param srcRegion six ints in the source
     * @param dstRegion six ints in the destination
     * @param weights k1, k2, k3 (each 0 to 1) and k4
     */
    public static native void compose(int srcBuffer, int dstBuffer, int[] srcRegion, int[] dstRegion, float[] weights);
}
