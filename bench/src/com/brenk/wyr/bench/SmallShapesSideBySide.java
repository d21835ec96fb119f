package com.brenk.wyr.bench;

import com.brenk.wyr.internal.WYR;

import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.geom.AffineTransform;
import java.awt.geom.Path2D;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import java.util.Random;

/**
 * One small shape per call, as a toolkit paints a window: a 10-px line, a 6 x 6
 * oval, an 8 x 8 rectangle and a glyph of ten quadratic curves under a
 * translation, on a 1280 x 800 canvas, each call at the next of 20,000
 * positions; wyr through JNI and Java2D on a premultiplied image, alternating
 * within every round. Prints the median time per call and Java2D's time over
 * wyr's (above 1: wyr is faster).
 *
 * <pre>
 *   SmallShapesSideBySide [--rounds N] [--calls N]
 * </pre>
 */
public final class SmallShapesSideBySide {
    static final int WIDTH = 1280, HEIGHT = 800;
    static final int COLOUR = 0xFF204080;
    static final String[] SHAPES = {"drawLine 10 px", "fillOval 6 x 6", "fillRect 8 x 8", "glyph: 10 quads, translated"};
    // The glyph: a move and ten quadratic curves (control, end), then a close.
    static final double[][] QUADS = {{5, -1, 10, 2}, {11, 5, 10, 8}, {9, 11, 6, 12}, {3, 12, 1, 10}, {0, 8, 1, 6},
        {2, 4, 4, 4}, {6, 4, 7, 6}, {8, 8, 6, 9}, {4, 9, 3, 6}, {2, 2, 0, 2}};

    interface Engine {
        String name();
        void aa(boolean on);
        /** Draws calls shapes of one kind at the positions, returns ns. */
        long run(int shape, int calls);
    }

    static int[] xs, ys;

    static final class Wyr implements Engine {
        final int buffer = WYR.createDataBuffer(WIDTH, HEIGHT, 0xFFFFFFFF);
        final int image = WYR.createNativeImage(buffer);
        final int g = WYR.createGraphics(image);
        final byte[] types = new byte[12];
        final double[] coords = new double[2 + 4 * QUADS.length];
        final double[] matrix = {1, 0, 0, 1, 0, 0};

        Wyr() {
            WYR.setPaint(g, COLOUR);
            types[0] = 0;
            coords[0] = 0;
            coords[1] = 2;
            for (int i = 0; i < QUADS.length; i++) {
                types[i + 1] = 2;
                System.arraycopy(QUADS[i], 0, coords, 2 + 4 * i, 4);
            }
            types[11] = 4;
        }
        public String name() { return "wyr JNI"; }
        public void aa(boolean on) { WYR.setHint(g, 1, on ? 1 : 0); }
        public long run(int shape, int calls) {
            WYR.clearDataBuffer(buffer, 0xFFFFFFFF);
            final int n = xs.length;
            long t0 = System.nanoTime();
            for (int i = 0, k = 0; i < calls; i++, k = k + 1 == n ? 0 : k + 1) {
                int x = xs[k], y = ys[k];
                switch (shape) {
                    case 0 -> WYR.drawLine(g, x, y, x + 8, y + 6);
                    case 1 -> WYR.fillOval(g, x, y, 6, 6);
                    case 2 -> WYR.fillRect(g, x, y, 8, 8);
                    default -> {
                        matrix[4] = x;
                        matrix[5] = y;
                        WYR.setTransform(g, matrix);
                        WYR.drawPath(g, 12, types, coords, true, 1);
                    }
                }
            }
            long t = System.nanoTime() - t0;
            matrix[4] = matrix[5] = 0;
            WYR.setTransform(g, matrix);
            return t;
        }
    }

    static final class Java2D implements Engine {
        final BufferedImage img = new BufferedImage(WIDTH, HEIGHT, BufferedImage.TYPE_INT_ARGB_PRE);
        final Graphics2D g = img.createGraphics();
        final Path2D.Double glyph = new Path2D.Double();
        final AffineTransform at = new AffineTransform();

        Java2D() {
            g.setColor(new Color(COLOUR, true));
            g.setStroke(new BasicStroke(1f, BasicStroke.CAP_SQUARE, BasicStroke.JOIN_MITER, 10f));
            glyph.moveTo(0, 2);
            for (double[] q : QUADS) glyph.quadTo(q[0], q[1], q[2], q[3]);
            glyph.closePath();
        }
        public String name() { return "Java2D"; }
        public void aa(boolean on) {
            g.setRenderingHint(RenderingHints.KEY_ANTIALIASING,
                on ? RenderingHints.VALUE_ANTIALIAS_ON : RenderingHints.VALUE_ANTIALIAS_OFF);
        }
        public long run(int shape, int calls) {
            final int n = xs.length;
            long t0 = System.nanoTime();
            for (int i = 0, k = 0; i < calls; i++, k = k + 1 == n ? 0 : k + 1) {
                int x = xs[k], y = ys[k];
                switch (shape) {
                    case 0 -> g.drawLine(x, y, x + 8, y + 6);
                    case 1 -> g.fillOval(x, y, 6, 6);
                    case 2 -> g.fillRect(x, y, 8, 8);
                    default -> {
                        at.setToTranslation(x, y);
                        g.setTransform(at);
                        g.fill(glyph);
                    }
                }
            }
            long t = System.nanoTime() - t0;
            g.setTransform(new AffineTransform());
            return t;
        }
    }

    /** The processor, for the first lines: model name, family and model, and how AVX2 runs. */
    static String processor() {
        String model = "unknown", vendor = "";
        int family = -1, mod = -1;
        boolean avx2 = false, avx512 = false;
        try {
            List<String> lines = Files.readAllLines(Path.of("/proc/cpuinfo"));
            for (String l : lines) {
                int c = l.indexOf(':');
                if (c < 0) continue;
                String k = l.substring(0, c).trim(), v = l.substring(c + 1).trim();
                if (k.equals("model name") && model.equals("unknown")) model = v;
                else if (k.equals("vendor_id") && vendor.isEmpty()) vendor = v;
                else if (k.equals("cpu family") && family < 0) family = Integer.parseInt(v);
                else if (k.equals("model") && mod < 0) mod = Integer.parseInt(v);
                else if (k.equals("flags") && !avx2) {
                    List<String> f = Arrays.asList(v.split(" "));
                    avx2 = f.contains("avx2");
                    avx512 = f.contains("avx512f");
                }
            }
        } catch (IOException | NumberFormatException e) {
            return "unknown processor";
        }
        // AMD ran 256-bit operations as two halves before Zen 2 (family 23, model 0x30 on).
        boolean halves = vendor.equals("AuthenticAMD") && (family < 23 || (family == 23 && mod < 0x30));
        return String.format(Locale.ROOT, "%s (%s family %d model 0x%x); AVX2 %s%s", model, vendor, family, mod,
            !avx2 ? "absent" : halves ? "as two 128-bit halves" : "at full width", avx512 ? ", AVX-512 present" : "");
    }

    static double median(long[] v) {
        long[] s = v.clone();
        Arrays.sort(s);
        return s.length % 2 == 1 ? s[s.length / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2.0;
    }

    public static void main(String[] args) {
        int rounds = 15, calls = 20000;
        for (int i = 0; i + 1 < args.length; i += 2) {
            if (args[i].equals("--rounds")) rounds = Integer.parseInt(args[i + 1]);
            else if (args[i].equals("--calls")) calls = Integer.parseInt(args[i + 1]);
        }
        System.out.println("processor: " + processor());
        System.out.println("   " + Runtime.getRuntime().availableProcessors() + " cores; " + rounds + " rounds of "
            + calls + " calls per shape, engines alternating; median us per call");
        Random rng = new Random(26);
        xs = new int[20000];
        ys = new int[20000];
        for (int i = 0; i < xs.length; i++) {
            xs[i] = 4 + rng.nextInt(WIDTH - 28);
            ys[i] = 4 + rng.nextInt(HEIGHT - 28);
        }
        Engine[] engines = {new Wyr(), new Java2D()};
        System.out.printf(Locale.ROOT, "%-32s %-8s %10s %10s %14s%n", "call", "AA", "wyr JNI", "Java2D", "Java2D / wyr");
        for (boolean aa : new boolean[] {true, false}) {
            for (Engine e : engines) e.aa(aa);
            for (int shape = 0; shape < SHAPES.length; shape++) {
                for (Engine e : engines) e.run(shape, calls);  // warm-up
                long[][] t = new long[engines.length][rounds];
                for (int r = 0; r < rounds; r++) {
                    for (int k = 0; k < engines.length; k++) {
                        int e = (r % 2 == 0) ? k : engines.length - 1 - k;
                        t[e][r] = engines[e].run(shape, calls);
                    }
                }
                double w = median(t[0]) / calls / 1000.0, j = median(t[1]) / calls / 1000.0;
                System.out.printf(Locale.ROOT, "%-32s %-8s %10.3f %10.3f %14.2f%n", SHAPES[shape], aa ? "on" : "off", w,
                    j, j / w);
            }
        }
    }
}
