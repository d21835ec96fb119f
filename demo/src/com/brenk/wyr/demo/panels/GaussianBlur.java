package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.internal.WYR;

/**
 * The same picture blurred at five deviations, three boxes above and the
 * exact kernel below. Each cell is the blur's region (grey outline); the
 * dashed red rectangle is the region less the blur's reach, the part that is
 * blurred completely (outside it the edges are left partly or wholly as they
 * were, because nothing outside the region is read).
 */
public final class GaussianBlur implements Panel {
    private static final double[] SIGMAS = {1, 2, 2.5, 5, 20};
    private static final int CELL = 184, GAP = 12, LEFT = 96, TOP = 30;

    @Override public String name() { return "gaussian-blur"; }
    @Override public String title() { return "Gaussian blur: \u03c3 1, 2, 2.5, 5, 20; three boxes (top) and the exact kernel (bottom)"; }
    @Override public int width() { return LEFT + SIGMAS.length * (CELL + GAP); }
    @Override public int height() { return TOP + 2 * (CELL + GAP + 18) + 4; }

    @Override
    public void draw(Canvas c) {
        for (int row = 0; row < 2; row++) {
            boolean exact = row == 1;
            int y = TOP + row * (CELL + GAP + 18);
            c.label(8, y + CELL / 2 - 6, exact ? "exact" : "boxes");
            c.label(8, y + CELL / 2 + 10, exact ? "kernel" : "(kernel < 2)");
            for (int i = 0; i < SIGMAS.length; i++) {
                int x = LEFT + i * (CELL + GAP);
                motif(c, x, y);
                // Regions address memory rows, and a buffer's rows run bottom-up.
                int[] region = {x, c.height - (y + CELL), CELL, CELL, c.width, c.height};
                WYR.gaussianBlur(c.buffer, region, SIGMAS[i], SIGMAS[i], exact);
                outline(c, x, y, reach(SIGMAS[i], exact));
                c.labelCentred(x + CELL / 2, y + CELL + 15, "\u03c3 " + SIGMAS[i]);
            }
        }
    }

    /** Checks, a disc, a translucent square and thin lines, all inside the cell. */
    private static void motif(Canvas c, int x, int y) {
        c.antialias(false);
        c.paint(0xFFFFFFFF);
        WYR.fillRect(c.g, x, y, CELL, CELL);
        int m = 44;
        for (int cy = 0; cy < 12; cy++)
            for (int cx = 0; cx < 12; cx++) {
                if ((cx + cy) % 2 != 0) continue;
                c.paint(0xFF303030);
                WYR.fillRect(c.g, x + m + cx * 8, y + m + cy * 8, 8, 8);
            }
        c.antialias(true);
        c.paint(0xFFE0502A);
        WYR.fillOval(c.g, x + 70, y + 60, 64, 64);
        c.paint(0x802F6FD0);
        WYR.fillRect(c.g, x + 52, y + 96, 52, 40);
        c.paint(0xFF000000);
        c.pen(1.5f);
        WYR.drawLine(c.g, x + m, y + CELL - m, x + CELL - m, y + m);
        c.pen(1f);
    }

    /** The region and, dashed, the part of it the blur finishes. */
    private static void outline(Canvas c, int x, int y, int reach) {
        c.antialias(false);
        c.paint(0xFF909090);
        c.pen(1f);
        WYR.drawRect(c.g, x, y, CELL - 1, CELL - 1);
        if (2 * reach < CELL) {
            c.paint(0xFFD02020);
            c.pen(1f, Canvas.CAP_BUTT, Canvas.JOIN_MITER, new float[] {4, 3}, 0);
            WYR.drawRect(c.g, x + reach, y + reach, CELL - 1 - 2 * reach, CELL - 1 - 2 * reach);
            c.pen(1f);
        }
        c.antialias(true);
    }

    /** How far from the edges the blur reaches: the kernel radius, or the three boxes' margin. */
    static int reach(double sigma, boolean exact) {
        if (!exact && sigma >= 2) {
            int d = (int) Math.floor(sigma * 0.75 * Math.sqrt(2 * Math.PI) + 0.5), h = d / 2;
            return d % 2 == 1 ? h + d - 2 : h + d - 1;
        }
        double g0 = 1 / (sigma * Math.sqrt(2 * Math.PI)), a = 0.5 * g0;
        int count = 0;
        for (int k = 0; a < 0.499; k++, count++) a += Math.pow(Math.E, -(k * (double) k) / (2 * sigma * sigma)) * g0;
        return count;
    }
}
