package com.brenk.wyr.demo;

import com.brenk.wyr.Hints;
import com.brenk.wyr.PathSegments;
import com.brenk.wyr.Pens;
import com.brenk.wyr.Rules;
import com.brenk.wyr.internal.WYR;
import com.brenk.wyr.platform.MemoryDC;

import java.util.ArrayList;
import java.util.List;

/**
 * One panel's drawing surface: a wyr buffer cleared to an opaque backdrop, an
 * image over it and a graphics context, plus the labels Java2D writes on the
 * finished picture. The drawing itself goes through WYR only.
 */
public final class Canvas implements AutoCloseable {
    public static final int BACKDROP = 0xFFF4F2EC;

    // Short names for the panels; the numbers are the public ones of com.brenk.wyr.
    public static final int HINT_ANTIALIAS = Hints.ANTIALIAS;
    public static final int HINT_CLIP_ANTIALIAS = Hints.CLIP_ANTIALIAS;
    public static final int HINT_DEVICE_PEN = Hints.DEVICE_PEN;
    public static final int HINT_STROKE_CONTROL = Hints.STROKE_CONTROL;

    // Shape flags of drawPath.
    public static final int FILL = PathSegments.FILL, STROKE = PathSegments.STROKE,
            CURVES = PathSegments.CURVES, NO_CURVES = PathSegments.NO_CURVES;

    // Composite rules.
    public static final int RULE_CLEAR = Rules.CLEAR, RULE_SRC = Rules.SRC, RULE_SRC_OVER = Rules.SRC_OVER;

    // Pen caps and joins as Java passes them.
    public static final int CAP_BUTT = Pens.CAP_BUTT, CAP_ROUND = Pens.CAP_ROUND, CAP_SQUARE = Pens.CAP_SQUARE;
    public static final int JOIN_MITER = Pens.JOIN_MITER, JOIN_ROUND = Pens.JOIN_ROUND, JOIN_BEVEL = Pens.JOIN_BEVEL;

    /** A text label at a position of the drawing (its baseline's left end). */
    public record Label(int x, int y, String text, boolean centred) {}

    public final int width;
    public final int height;
    public final int buffer;
    public final int image;
    /** The graphics context the panel draws with. */
    public final int g;
    private final List<Label> labels = new ArrayList<>();

    public Canvas(int width, int height) {
        this.width = width;
        this.height = height;
        buffer = WYR.createDataBuffer(width, height, BACKDROP);
        image = WYR.createNativeImage(buffer);
        g = WYR.createGraphics(image);
        if (buffer == 0 || image == 0 || g == 0) throw new IllegalStateException("wyr could not create a " + width + " x " + height + " canvas");
        antialias(true);
    }

    public void antialias(boolean on) { WYR.setHint(g, HINT_ANTIALIAS, on ? 1 : 0); }
    public void paint(int argb) { WYR.setPaint(g, argb); }
    public void composite(int rule, float extraAlpha) { WYR.setComposite(g, rule, extraAlpha); }
    public void srcOver() { composite(RULE_SRC_OVER, 1f); }
    public void pen(float width) { WYR.setStroke(g, width, CAP_SQUARE, JOIN_MITER, 10f, null, 0f); }
    public void pen(float width, int cap, int join) { WYR.setStroke(g, width, cap, join, 10f, null, 0f); }
    public void pen(float width, int cap, int join, float[] dash, float phase) { WYR.setStroke(g, width, cap, join, 10f, dash, phase); }
    public void transform(double sx, double shy, double shx, double sy, double tx, double ty) {
        WYR.setTransform(g, new double[] {sx, shy, shx, sy, tx, ty});
    }
    public void identity() { WYR.setTransform(g, null); }
    public void clipRect(double x1, double y1, double x2, double y2) { WYR.setClip(g, 4, null, new double[] {x1, y1, x2, y2}, true); }
    public void clip(Path p, boolean nonZero) { WYR.setClip(g, p.count(), p.types(), p.coords(), nonZero); }
    public void noClip() { WYR.setClip(g, 0, null, null, true); }

    public void fill(Path p, boolean nonZero) {
        WYR.drawPath(g, p.count(), p.types(), p.coords(), nonZero, FILL | (p.hasCurves() ? CURVES : NO_CURVES));
    }
    /** Fills with the non-zero rule, which later fills of this context then keep. */
    public void fill(Path p) { fill(p, true); }
    public void stroke(Path p) {
        WYR.drawPath(g, p.count(), p.types(), p.coords(), true, STROKE | (p.hasCurves() ? CURVES : NO_CURVES));
    }
    public void fillPolygon(int[] xs, int[] ys) { WYR.fillPolygon(g, xs.length, xs, ys); }
    public void drawPolyline(int[] xs, int[] ys) { WYR.drawPolyline(g, xs.length, xs, ys); }

    public void label(int x, int y, String text) { labels.add(new Label(x, y, text, false)); }
    public void labelCentred(int x, int y, String text) { labels.add(new Label(x, y, text, true)); }
    public List<Label> labels() { return labels; }

    /**
     * The pixels as the display blit shows them: top-down 0x00RRGGBB,
     * premultiplied colour without alpha. Null when the buffer never got pixel
     * memory, that is when nothing has drawn into it.
     */
    public int[] pixels() {
        final int sentinel = 0x00FF00FF;
        try (MemoryDC dc = new MemoryDC(width, height)) {
            dc.fill(sentinel);
            WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, width, height, 0, 0);
            int[] p = dc.pixels();
            for (int v : p) if (v != sentinel) return p;
            return null;
        }
    }

    /** What pixels() shows of a canvas that nothing has drawn into. */
    public static int[] emptyPixels(int width, int height) {
        int[] p = new int[width * height];
        java.util.Arrays.fill(p, BACKDROP & 0xFFFFFF);
        return p;
    }

    @Override
    public void close() {
        WYR.deleteGraphics(g);
        WYR.deleteNativeImage(image);
        WYR.deleteDataBuffer(buffer);
    }
}
