package com.brenk.wyr.internal;

/**
 * The native rendering library. Every object it creates is handed out as an
 * int handle; 0 means none. No method throws or reports errors: bad input makes
 * a call do nothing (calls that return a handle return 0).
 */
public final class WYR {
    static {
        NativeLoader.load("wyr");
    }

    private WYR() {}

    // Timer
    public static native long queryPerformanceCounter();
    public static native long queryPerformanceFrequency();

    // Buffers, images, graphics contexts
    public static native int createDataBuffer(int width, int height, int argb);
    public static native void clearDataBuffer(int buffer, int argb);
    public static native void deleteDataBuffer(int buffer);
    public static native int createNativeImage(int buffer);
    public static native void deleteNativeImage(int image);
    public static native int createGraphics(int image);
    public static native int cloneGraphics(int graphics);
    public static native void deleteGraphics(int graphics);

    // State
    public static native void setHint(int graphics, int key, int value);
    public static native void setHintValue(int graphics, int key, int value);
    public static native void setTransform(int graphics, double[] matrix);
    public static native void setClip(int graphics, int count, byte[] types, double[] coords, boolean nonZero);

    // Shapes
    public static native void drawLine(int graphics, int x1, int y1, int x2, int y2);
    public static native void drawRect(int graphics, int x, int y, int w, int h);
    public static native void fillRect(int graphics, int x, int y, int w, int h);
    public static native void drawOval(int graphics, int x, int y, int w, int h);
    public static native void fillOval(int graphics, int x, int y, int w, int h);
    public static native void drawArc(int graphics, int x, int y, int w, int h, int start, int extent);
    public static native void fillArc(int graphics, int x, int y, int w, int h, int start, int extent);
    public static native void drawRoundRect(int graphics, int x, int y, int w, int h, int arcWidth, int arcHeight);
    public static native void fillRoundRect(int graphics, int x, int y, int w, int h, int arcWidth, int arcHeight);
    public static native void drawPolygon(int graphics, int n, int[] xs, int[] ys);
    public static native void fillPolygon(int graphics, int n, int[] xs, int[] ys);
    public static native void drawPolyline(int graphics, int n, int[] xs, int[] ys);
    public static native void drawPath(int graphics, int count, byte[] types, double[] coords, boolean nonZero, int flags);

    // Paint, composite, pen
    public static native void setPaint(int graphics, int argb);
    public static native void setGradient(int graphics, int type, int cycle, double[] geometry, int[] stops, int[] colors, double[] transform);
    public static native void setTexture(int graphics, int image, double[] transform, int repeat);
    public static native void setComposite(int graphics, int rule, float extraAlpha);
    public static native void setStroke(int graphics, float width, int cap, int join, float miterLimit, float[] dash, float dashPhase);
    public static native void setLinePattern(int graphics, int image, double value1, double value2, double value3);

    // Images
    public static native void drawImage(int graphics, int image, double[] transform);
    public static native void drawSWTImage(int graphics, int[] info, double[] transform, byte[] data, int[] palette, byte[] alphaData);
    public static native void drawAWTImage(int graphics, int[] info, double[] transform, byte[] data);
    public static native void drawAWTImage(int graphics, int[] info, double[] transform, int[] data);
    public static native void drawAWTImage(int graphics, int[] info, double[] transform, short[] data);

    // Display
    public static native void SetDIBitsToDevice(int hdc, int image, int x, int y, int width, int height, int srcX, int srcY);
    public static native void SetDIBitsToDeviceInt(int hdc, int x, int y, int width, int height, int srcX, int srcY, int[] pixels, int scanWidth, int scanLines);
    public static native void SetDIBitsToDeviceByte(int hdc, int x, int y, int width, int height, int srcX, int srcY, byte[] pixels, int scanWidth, int scanLines);
    public static native void SetDIBitsToDeviceShort(int hdc, int x, int y, int width, int height, int srcX, int srcY, short[] pixels, int scanWidth, int scanLines);

    // Image operations
    public static native void convertData(int[] pixels, int[] info, byte[] data, int[] palette, byte[] alphaData);
    public static native void coerceData(int[] pixels, int[] region, boolean premultiply);
    public static native void coerceData(int buffer, int[] region, boolean premultiply);
    public static native void copyData(int srcBuffer, int dstBuffer, int[] srcRegion, int[] dstRegion);
    public static native void setData(int buffer, int[] region, int argb);
    public static native void colorMatrix(int buffer, int[] region, float[] matrix, boolean premultiplied);
    public static native void applyLut(int buffer, int[] region, boolean toSrgb, boolean premultiplied);
    public static native void transColor(int buffer, int[] region, byte[] red, byte[] green, byte[] blue, byte[] alpha, boolean premultiplied);
    public static native void filterAlpha(int buffer, int[] region);
    public static native void gaussianBlur(int buffer, int[] region, double stdDeviationX, double stdDeviationY, boolean exact);
    public static native void compose(int rule, int srcBuffer, int dstBuffer, int[] srcRegion, int[] dstRegion);
    public static native void compose(int srcBuffer, int dstBuffer, int[] srcRegion, int[] dstRegion, float[] weights);
}
