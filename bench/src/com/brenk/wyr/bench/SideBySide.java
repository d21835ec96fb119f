package com.brenk.wyr.bench;

import com.brenk.wyr.internal.WYR;
import com.brenk.wyr.platform.MemoryDC;

import java.awt.AlphaComposite;
import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.LinearGradientPaint;
import java.awt.MultipleGradientPaint;
import java.awt.RadialGradientPaint;
import java.awt.RenderingHints;
import java.awt.geom.Ellipse2D;
import java.awt.geom.Point2D;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;
import java.io.File;
import java.io.IOException;
import java.time.LocalDate;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import javax.imageio.ImageIO;

/**
 * Draws the same scenes (same shapes, same seed) on the same 1024 x 1024
 * premultiplied 32-bit canvas with four engines in one run - wyr from C++,
 * wyr through JNI, Cairo and Java2D - alternating the engines within every
 * round, and prints a table of median times, ratios and how far each
 * engine's pixels are from wyr's.
 *
 * <pre>
 *   SideBySide [--rounds N] [--warmup N] [--dump DIR]
 * </pre>
 * --dump writes every engine's finished canvas of every scene as a PNG.
 */
public final class SideBySide {
    static final int SIZE = 1024;
    static final int POINTS = 10;
    static final float STROKE_WIDTH = 3f;
    static final float[] DASH = {12f, 6f};
    static final double CLIP_CX = 512, CLIP_CY = 512, CLIP_R = 400;
    static final float EXTRA_ALPHA = 0.5f;
    static final int BACKGROUND = 0xFFFFFFFF;
    static final int FULL_FILL = 0xFF3366CC;
    static final int TRANSLUCENT_FILL = 0x803366CC;
    static final int BLEND_FILL = 0xC0CC6633;
    // The gradient scenes (Scenes.h has the same numbers).
    static final double LIN_X1 = 100, LIN_Y1 = 200, LIN_X2 = 340, LIN_Y2 = 380;
    static final int[] GRADIENT_COLOURS = {0xFF2040C0, 0xFFF0C020, 0xFF10A060};
    static final int[] GRADIENT_STOPS = {0, 128, 255};
    static final double RAD_CX = 512, RAD_CY = 512, RAD_R = 450, RAD_FX = 380, RAD_FY = 430;

    // Scene numbers as the native side counts them (checked by name at start).
    static final int TRIANGLES = 0, CIRCLES = 1, RECTS = 2, POLYLINES = 3, DASHED = 4, FULL = 5, CLIPPED = 6, ALPHA = 7,
            FULL_AA = 8, TRANSLUCENT = 9, MULTIPLY = 10, SCREEN = 11, LINEAR_GRADIENT = 12, RADIAL_GRADIENT = 13;
    static final String[] SCENES = {
        "1000 triangles (AA)", "500 circles (AA)", "2000 rects (aliased)", "200 polylines 3px",
        "200 polylines 3px dashed", "full-canvas fill", "triangles, circle clip", "triangles, extra alpha 0.5",
        "full-canvas fill (AA)", "full-canvas translucent fill", "full-canvas multiply", "full-canvas screen",
        "full-canvas linear gradient (3 stops, repeat)", "full-canvas radial gradient with focus",
    };
    static final int[] SHAPES_PER_SCENE = {1000, 500, 2000, 200, 200, 1, 1000, 1000, 1, 1, 1, 1, 1, 1};

    /** The scenes that fill the whole canvas once with a colour, set against memset and memcpy of the canvas. */
    static boolean fillsCanvas(int scene) { return scene == FULL || (scene >= FULL_AA && scene <= SCREEN); }

    static boolean isGradient(int scene) { return scene == LINEAR_GRADIENT || scene == RADIAL_GRADIENT; }

    interface Engine {
        String name();
        /** Clears the canvas (not timed), draws the scene, returns the drawing time in ns (-1: the engine can not). */
        long draw(int scene);
        /** Top-down 0x??RRGGBB; only the colour channels are compared (every canvas stays opaque). */
        int[] pixels();
    }

    /** Shapes as the native generator made them. */
    static final class Shapes {
        final int[] tri = NativeEngines.shapes(0), circ = NativeEngines.shapes(1), rect = NativeEngines.shapes(2),
                line = NativeEngines.shapes(3);
        final int triangles = tri.length / 7, circles = circ.length / 4, rects = rect.length / 5,
                lines = line.length / (1 + 2 * POINTS);
        final int[][] triXs = new int[triangles][], triYs = new int[triangles][];
        final int[][] lineXs = new int[lines][], lineYs = new int[lines][];

        Shapes() {
            for (int i = 0; i < triangles; i++) {
                int o = i * 7;
                triXs[i] = new int[] {tri[o + 1], tri[o + 3], tri[o + 5]};
                triYs[i] = new int[] {tri[o + 2], tri[o + 4], tri[o + 6]};
            }
            for (int i = 0; i < lines; i++) {
                int o = i * (1 + 2 * POINTS) + 1;
                lineXs[i] = Arrays.copyOfRange(line, o, o + POINTS);
                lineYs[i] = Arrays.copyOfRange(line, o + POINTS, o + 2 * POINTS);
            }
        }
        int triColour(int i) { return tri[i * 7]; }
        int lineColour(int i) { return line[i * (1 + 2 * POINTS)]; }
    }

    static final class NativeEngine implements Engine {
        private final int id;
        private final String name;
        NativeEngine(int id, String name) { this.id = id; this.name = name; }
        public String name() { return name; }
        public long draw(int scene) { return NativeEngines.draw(id, scene); }
        public int[] pixels() {
            int[] p = new int[SIZE * SIZE];
            NativeEngines.pixels(id, p);
            return p;
        }
    }

    /** wyr through its Java binding: every call crosses JNI and pins its arrays. */
    static final class WyrJni implements Engine {
        private final Shapes s;
        private final int buffer, image, g;
        private final byte[] clipTypes = {0, 3, 3, 3, 3, 4};
        private final double[] clipCoords;

        WyrJni(Shapes s) {
            this.s = s;
            buffer = WYR.createDataBuffer(SIZE, SIZE, BACKGROUND);
            image = WYR.createNativeImage(buffer);
            g = WYR.createGraphics(image);
            WYR.setHint(g, 1, 1);
            double k = 0.5522847498307936 * CLIP_R, cx = CLIP_CX, cy = CLIP_CY, r = CLIP_R;
            clipCoords = new double[] {cx + r, cy,
                cx + r, cy + k, cx + k, cy + r, cx, cy + r,
                cx - k, cy + r, cx - r, cy + k, cx - r, cy,
                cx - r, cy - k, cx - k, cy - r, cx, cy - r,
                cx + k, cy - r, cx + r, cy - k, cx + r, cy};
        }
        public String name() { return "wyr JNI"; }

        private void triangles() {
            for (int i = 0; i < s.triangles; i++) {
                WYR.setPaint(g, s.triColour(i));
                WYR.fillPolygon(g, 3, s.triXs[i], s.triYs[i]);
            }
        }
        private void polylines() {
            for (int i = 0; i < s.lines; i++) {
                WYR.setPaint(g, s.lineColour(i));
                WYR.drawPolyline(g, POINTS, s.lineXs[i], s.lineYs[i]);
            }
        }

        public long draw(int scene) {
            WYR.clearDataBuffer(buffer, BACKGROUND);
            long t0 = System.nanoTime();
            switch (scene) {
                case TRIANGLES -> triangles();
                case CIRCLES -> {
                    for (int i = 0; i < s.circles; i++) {
                        int o = i * 4;
                        WYR.setPaint(g, s.circ[o]);
                        WYR.fillOval(g, s.circ[o + 1], s.circ[o + 2], s.circ[o + 3], s.circ[o + 3]);
                    }
                }
                case RECTS -> {
                    WYR.setHint(g, 1, 0);
                    for (int i = 0; i < s.rects; i++) {
                        int o = i * 5;
                        WYR.setPaint(g, s.rect[o]);
                        WYR.fillRect(g, s.rect[o + 1], s.rect[o + 2], s.rect[o + 3], s.rect[o + 4]);
                    }
                    WYR.setHint(g, 1, 1);
                }
                case POLYLINES -> {
                    WYR.setStroke(g, STROKE_WIDTH, 2, 0, 10f, null, 0f);
                    polylines();
                }
                case DASHED -> {
                    WYR.setStroke(g, STROKE_WIDTH, 2, 0, 10f, DASH, 0f);
                    polylines();
                    WYR.setStroke(g, STROKE_WIDTH, 2, 0, 10f, null, 0f);
                }
                case FULL -> {
                    WYR.setHint(g, 1, 0);
                    WYR.setPaint(g, FULL_FILL);
                    WYR.fillRect(g, 0, 0, SIZE, SIZE);
                    WYR.setHint(g, 1, 1);
                }
                case CLIPPED -> {
                    WYR.setHint(g, 4, 1);
                    WYR.setClip(g, clipTypes.length, clipTypes, clipCoords, true);
                    triangles();
                    WYR.setClip(g, 0, null, null, true);
                }
                case ALPHA -> {
                    WYR.setComposite(g, 3, EXTRA_ALPHA);
                    triangles();
                    WYR.setComposite(g, 3, 1f);
                }
                case FULL_AA, TRANSLUCENT -> {
                    WYR.setPaint(g, scene == FULL_AA ? FULL_FILL : TRANSLUCENT_FILL);
                    WYR.fillRect(g, 0, 0, SIZE, SIZE);
                }
                case MULTIPLY, SCREEN -> {
                    WYR.setComposite(g, scene == MULTIPLY ? 15 : 16, 1f);
                    WYR.setPaint(g, BLEND_FILL);
                    WYR.fillRect(g, 0, 0, SIZE, SIZE);
                    WYR.setComposite(g, 3, 1f);
                }
                case LINEAR_GRADIENT -> {
                    WYR.setGradient(g, 2, 1, new double[] {LIN_X1, LIN_Y1, LIN_X2, LIN_Y2, 0, 0}, GRADIENT_STOPS,
                            GRADIENT_COLOURS, null);
                    WYR.fillRect(g, 0, 0, SIZE, SIZE);
                }
                case RADIAL_GRADIENT -> {
                    WYR.setGradient(g, 1, 0, new double[] {RAD_CX, RAD_CY, RAD_CX + RAD_R, RAD_CY, RAD_FX, RAD_FY},
                            GRADIENT_STOPS, GRADIENT_COLOURS, null);
                    WYR.fillRect(g, 0, 0, SIZE, SIZE);
                }
                default -> throw new IllegalArgumentException("scene " + scene);
            }
            return System.nanoTime() - t0;
        }

        public int[] pixels() {
            try (MemoryDC dc = new MemoryDC(SIZE, SIZE)) {
                dc.fill(BACKGROUND & 0xFFFFFF);
                WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, SIZE, SIZE, 0, 0);
                return dc.pixels();
            }
        }
    }

    /** Java2D on an INT_ARGB_PRE image, anti-aliasing on. */
    static final class Java2D implements Engine {
        private final Shapes s;
        private final BufferedImage img = new BufferedImage(SIZE, SIZE, BufferedImage.TYPE_INT_ARGB_PRE);
        private final Graphics2D g = img.createGraphics();
        private final Color[] triColours, circColours, rectColours, lineColours;
        private final BasicStroke plain = new BasicStroke(STROKE_WIDTH, BasicStroke.CAP_SQUARE, BasicStroke.JOIN_MITER, 10f);
        private final BasicStroke dashed = new BasicStroke(STROKE_WIDTH, BasicStroke.CAP_SQUARE, BasicStroke.JOIN_MITER, 10f, DASH, 0f);
        private final Ellipse2D clip = new Ellipse2D.Double(CLIP_CX - CLIP_R, CLIP_CY - CLIP_R, 2 * CLIP_R, 2 * CLIP_R);
        private final Color fullFill = new Color(FULL_FILL, true), background = new Color(BACKGROUND, true),
                translucentFill = new Color(TRANSLUCENT_FILL, true);
        private final Color[] gradientColours = colours(GRADIENT_COLOURS, 1);

        private static float[] gradientFractions() {
            float[] f = new float[GRADIENT_STOPS.length];
            for (int i = 0; i < f.length; i++) f[i] = GRADIENT_STOPS[i] / 255f;
            return f;
        }

        Java2D(Shapes s) {
            this.s = s;
            triColours = colours(s.tri, 7);
            circColours = colours(s.circ, 4);
            rectColours = colours(s.rect, 5);
            lineColours = colours(s.line, 1 + 2 * POINTS);
            g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
            // Pure strokes: no normalisation nudging the geometry.
            g.setRenderingHint(RenderingHints.KEY_STROKE_CONTROL, RenderingHints.VALUE_STROKE_PURE);
        }
        private static Color[] colours(int[] flat, int stride) {
            Color[] c = new Color[flat.length / stride];
            for (int i = 0; i < c.length; i++) c[i] = new Color(flat[i * stride], true);
            return c;
        }
        public String name() { return "Java2D"; }

        private void triangles() {
            for (int i = 0; i < s.triangles; i++) {
                g.setColor(triColours[i]);
                g.fillPolygon(s.triXs[i], s.triYs[i], 3);
            }
        }
        private void polylines() {
            for (int i = 0; i < s.lines; i++) {
                g.setColor(lineColours[i]);
                g.drawPolyline(s.lineXs[i], s.lineYs[i], POINTS);
            }
        }

        public long draw(int scene) {
            // Java2D's composites are the Porter-Duff rules alone.
            if (scene == MULTIPLY || scene == SCREEN) return -1;
            g.setComposite(AlphaComposite.Src);
            g.setColor(background);
            g.fillRect(0, 0, SIZE, SIZE);
            g.setComposite(AlphaComposite.SrcOver);
            long t0 = System.nanoTime();
            switch (scene) {
                case TRIANGLES -> triangles();
                case CIRCLES -> {
                    for (int i = 0; i < s.circles; i++) {
                        int o = i * 4;
                        g.setColor(circColours[i]);
                        g.fillOval(s.circ[o + 1], s.circ[o + 2], s.circ[o + 3], s.circ[o + 3]);
                    }
                }
                case RECTS -> {
                    g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_OFF);
                    for (int i = 0; i < s.rects; i++) {
                        int o = i * 5;
                        g.setColor(rectColours[i]);
                        g.fillRect(s.rect[o + 1], s.rect[o + 2], s.rect[o + 3], s.rect[o + 4]);
                    }
                    g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
                }
                case POLYLINES -> {
                    g.setStroke(plain);
                    polylines();
                }
                case DASHED -> {
                    g.setStroke(dashed);
                    polylines();
                    g.setStroke(plain);
                }
                case FULL -> {
                    g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_OFF);
                    g.setColor(fullFill);
                    g.fillRect(0, 0, SIZE, SIZE);
                    g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
                }
                case CLIPPED -> {
                    g.setClip(clip);
                    triangles();
                    g.setClip(null);
                }
                case ALPHA -> {
                    g.setComposite(AlphaComposite.SrcOver.derive(EXTRA_ALPHA));
                    triangles();
                    g.setComposite(AlphaComposite.SrcOver);
                }
                case FULL_AA, TRANSLUCENT -> {
                    g.setColor(scene == FULL_AA ? fullFill : translucentFill);
                    g.fillRect(0, 0, SIZE, SIZE);
                }
                case LINEAR_GRADIENT -> {
                    g.setPaint(new LinearGradientPaint(new Point2D.Double(LIN_X1, LIN_Y1), new Point2D.Double(LIN_X2, LIN_Y2),
                            gradientFractions(), gradientColours, MultipleGradientPaint.CycleMethod.REPEAT));
                    g.fillRect(0, 0, SIZE, SIZE);
                }
                case RADIAL_GRADIENT -> {
                    g.setPaint(new RadialGradientPaint(new Point2D.Double(RAD_CX, RAD_CY), (float) RAD_R,
                            new Point2D.Double(RAD_FX, RAD_FY), gradientFractions(), gradientColours,
                            MultipleGradientPaint.CycleMethod.NO_CYCLE));
                    g.fillRect(0, 0, SIZE, SIZE);
                }
                default -> throw new IllegalArgumentException("scene " + scene);
            }
            return System.nanoTime() - t0;
        }

        public int[] pixels() {
            return ((DataBufferInt) img.getRaster().getDataBuffer()).getData().clone();
        }
    }

    /** Mean absolute difference per colour channel (R, G, B), 0..255. */
    static double meanAbsDiff(int[] a, int[] b) {
        long sum = 0;
        for (int i = 0; i < a.length; i++) {
            int x = a[i], y = b[i];
            sum += Math.abs(((x >> 16) & 0xFF) - ((y >> 16) & 0xFF)) + Math.abs(((x >> 8) & 0xFF) - ((y >> 8) & 0xFF))
                    + Math.abs((x & 0xFF) - (y & 0xFF));
        }
        return sum / (3.0 * a.length);
    }

    static double median(long[] v) {
        long[] s = v.clone();
        Arrays.sort(s);
        int n = s.length;
        return n % 2 == 1 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2.0;
    }

    public static void main(String[] args) throws IOException {
        Locale.setDefault(Locale.ROOT);
        int rounds = 15, warmup = 5;
        File dump = null;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--rounds" -> rounds = Integer.parseInt(args[++i]);
                case "--warmup" -> warmup = Integer.parseInt(args[++i]);
                case "--dump" -> dump = new File(args[++i]);
                default -> {
                    System.err.println("usage: SideBySide [--rounds N] [--warmup N] [--dump DIR]");
                    System.exit(2);
                }
            }
        }
        if (NativeEngines.sceneCount() != SCENES.length) throw new IllegalStateException("scene lists differ");
        for (int i = 0; i < SCENES.length; i++) {
            if (!SCENES[i].equals(NativeEngines.sceneName(i))) throw new IllegalStateException("scene " + i + " differs: " + NativeEngines.sceneName(i));
        }
        Shapes shapes = new Shapes();
        List<Engine> engines = new ArrayList<>(List.of(new NativeEngine(NativeEngines.WYR_CPP, "wyr C++"), new WyrJni(shapes),
                new NativeEngine(NativeEngines.CAIRO, "Cairo"), new Java2D(shapes)));
        SkiaEngine skia = SkiaEngine.start(shapes);
        if (skia != null) engines.add(skia);
        int ne = engines.size(), ns = SCENES.length;

        if (dump != null && !dump.isDirectory() && !dump.mkdirs()) throw new IOException("cannot create " + dump);
        double bandwidth = NativeEngines.memcpyGBs(256);

        // memset and memcpy of one canvas run in the same rounds, beside the
        // fills: the limits of a fill and of a blend over the whole canvas.
        long[][][] times = new long[ns][ne][rounds];
        long[][][] memory = new long[ns][2][rounds];
        for (int r = -warmup; r < rounds; r++) {
            for (int sc = 0; sc < ns; sc++) {
                // Rotate the starting engine every round: A B C D, B C D A, ...
                for (int k = 0; k < ne; k++) {
                    int e = (k + Math.floorMod(r, ne)) % ne;
                    long t = engines.get(e).draw(sc);
                    if (r >= 0) times[sc][e][r] = t;
                }
                if (fillsCanvas(sc)) {
                    for (int kind = 0; kind < 2; kind++) {
                        long t = NativeEngines.canvasMemoryNs(kind);
                        if (r >= 0) memory[sc][kind][r] = t;
                    }
                }
            }
        }

        double[][] diff = new double[ns][ne];
        for (int sc = 0; sc < ns; sc++) {
            int[][] px = new int[ne][];
            for (int e = 0; e < ne; e++) {
                if (engines.get(e).draw(sc) >= 0) px[e] = engines.get(e).pixels();
            }
            for (int e = 1; e < ne; e++) diff[sc][e] = px[e] == null ? Double.NaN : meanAbsDiff(px[0], px[e]);
            if (dump != null) {
                for (int e = 0; e < ne; e++) {
                    if (px[e] == null) continue;
                    BufferedImage img = new BufferedImage(SIZE, SIZE, BufferedImage.TYPE_INT_RGB);
                    img.setRGB(0, 0, SIZE, SIZE, px[e], 0, SIZE);
                    String name = String.format("scene%d-%s.png", sc, engines.get(e).name().replace(' ', '-'));
                    ImageIO.write(img, "png", new File(dump, name));
                }
            }
        }

        System.out.printf("Side by side, %s: 1024 x 1024 premultiplied 32-bit canvas, %d rounds after %d warm-up rounds, engines alternating; "
                + "medians of one frame each.%n", LocalDate.now(), rounds, warmup);
        System.out.printf("Machine: %d hardware threads (every engine draws on one), JVM %s; memcpy of 256 MiB: %.1f GB/s.%n%n",
                Runtime.getRuntime().availableProcessors(), System.getProperty("java.vm.version"), bandwidth);
        StringBuilder head = new StringBuilder("| scene |");
        StringBuilder rule = new StringBuilder("|---|");
        for (Engine e : engines) {
            head.append(' ').append(e.name()).append(" ms |");
            rule.append("---:|");
        }
        head.append(" wyr C++ shapes/s |");
        rule.append("---:|");
        for (int e = 1; e < ne; e++) {
            head.append(' ').append(e == 1 ? "JNI / C++" : engines.get(e).name() + " / wyr").append(" |");
            rule.append("---:|");
        }
        for (int e = 1; e < ne; e++) {
            head.append(" \u0394 ").append(e == 1 ? "JNI" : engines.get(e).name()).append(" |");
            rule.append("---:|");
        }
        System.out.println(head);
        System.out.println(rule);
        double[][] med = new double[ns][ne];
        for (int sc = 0; sc < ns; sc++) {
            for (int e = 0; e < ne; e++) med[sc][e] = times[sc][e][0] < 0 ? Double.NaN : median(times[sc][e]) / 1e6;
            StringBuilder row = new StringBuilder("| ").append(SCENES[sc]).append(" |");
            for (int e = 0; e < ne; e++) row.append(cell("%.3f", med[sc][e]));
            if (isGradient(sc)) {
                double mps = SIZE * (double) SIZE / (med[sc][0] / 1e3) / 1e6;
                row.append(String.format(" %.0f Mpx/s |", mps));
            } else if (fillsCanvas(sc)) {
                double gbs = SIZE * (double) SIZE * 4 / (med[sc][0] / 1e3) / 1e9;
                row.append(String.format(" %.1f GB/s written |", gbs));
            } else {
                row.append(String.format(" %s |", human(SHAPES_PER_SCENE[sc] / (med[sc][0] / 1e3))));
            }
            for (int e = 1; e < ne; e++) row.append(cell("%.2f", med[sc][e] / med[sc][0]));
            for (int e = 1; e < ne; e++) row.append(cell("%.3f", diff[sc][e]));
            System.out.println(row);
        }
        System.out.println();
        System.out.println("Ratios are median times over wyr C++ (above 1: slower than wyr); n/a: the engine has no such operation. "
                + "\u0394 is the mean absolute difference per colour channel (0-255) of the finished canvas from wyr C++'s.");

        System.out.println();
        System.out.println("Whole-canvas fills against memset and memcpy of the canvas (4 MiB), timed in the same rounds:");
        System.out.println();
        StringBuilder mhead = new StringBuilder("| scene | memset ms | memcpy ms |");
        StringBuilder mrule = new StringBuilder("|---|---:|---:|");
        for (int e = 0; e < ne; e++) {
            if (e == 1) continue;
            mhead.append(' ').append(engines.get(e).name()).append(" / memset | ").append(engines.get(e).name()).append(" / memcpy |");
            mrule.append("---:|---:|");
        }
        System.out.println(mhead);
        System.out.println(mrule);
        for (int sc = 0; sc < ns; sc++) {
            if (!fillsCanvas(sc)) continue;
            double set = median(memory[sc][0]) / 1e6, copy = median(memory[sc][1]) / 1e6;
            StringBuilder row = new StringBuilder(String.format("| %s | %.3f | %.3f |", SCENES[sc], set, copy));
            for (int e = 0; e < ne; e++) {
                if (e == 1) continue;
                row.append(cell("%.2f", med[sc][e] / set)).append(cell("%.2f", med[sc][e] / copy));
            }
            System.out.println(row);
        }
        if (skia != null) skia.quit();
    }

    private static String cell(String format, double v) {
        return Double.isNaN(v) ? " n/a |" : String.format(" " + format + " |", v);
    }

    private static String human(double v) {
        if (v >= 1e6) return String.format("%.2f M", v / 1e6);
        if (v >= 1e3) return String.format("%.1f k", v / 1e3);
        return String.format("%.0f", v);
    }
}
