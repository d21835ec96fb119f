package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.demo.Path;
import com.brenk.wyr.internal.WYR;

/**
 * Radial gradients with the focus moving out to the circle and beyond, in
 * three directions (top); gradients on strokes, through a clip path, with
 * extra alpha and under a transform (bottom).
 */
public final class GradientUses implements Panel {
    static final int[] STOPS = {0, 160, 255};
    static final int[] COLOURS = {0xFFFFF3B0, 0xFFE09F3E, 0xFF540B0E};

    @Override public String name() { return "gradient-uses"; }
    @Override public String title() { return "Gradient focus (top); strokes, clip path, extra alpha, transform (bottom)"; }
    @Override public int width() { return 600; }
    @Override public int height() { return 330; }

    @Override
    public void draw(Canvas c) {
        // Focus as a fraction of the radius, and the direction of P1P2.
        double[][] foci = {{0, 0}, {0.5, 0}, {0.9, 0}, {1.5, 0}, {0.6, 90}, {0.6, 45}};
        String[] names = {"centre", "0.5 r", "0.9 r", "beyond", "0.6 r, 90\u00b0", "0.6 r, 45\u00b0"};
        for (int i = 0; i < foci.length; i++) {
            int x = 10 + i * 98;
            double cx = x + 44, cy = 74, r = 42;
            double a = Math.toRadians(foci[i][1]);
            double dx = Math.cos(a), dy = Math.sin(a);
            double f = foci[i][0] * r;
            WYR.setGradient(c.g, 1, 0, new double[] {cx, cy, cx + r * dx, cy + r * dy, cx + f * dx, cy + f * dy},
                    STOPS, COLOURS, null);
            WYR.fillOval(c.g, x, 30, 88, 88);
            c.labelCentred(x + 44, 136, names[i]);
        }

        int y = 160;
        // Strokes: a linear gradient along a thick polyline and an oval outline.
        WYR.setGradient(c.g, 2, 2, new double[] {20, 0, 60, 0, 0, 0}, Gradients.STOPS, Gradients.COLOURS, null);
        c.pen(10f, Canvas.CAP_ROUND, Canvas.JOIN_ROUND);
        c.drawPolyline(new int[] {20, 60, 90, 130}, new int[] {y + 130, y + 20, y + 110, y + 30});
        WYR.setGradient(c.g, 4, 0, new double[] {75, y + 75, 120, y + 75, 0, 0}, Gradients.STOPS, Gradients.COLOURS, null);
        c.pen(6f);
        WYR.drawOval(c.g, 35, y + 35, 80, 80);
        c.labelCentred(75, y + 160, "strokes");

        // Through a star-shaped clip path, hard edges.
        c.clip(new Path().star(220, y + 75, 70, 5), true);
        WYR.setGradient(c.g, 3, 1, new double[] {220, y + 75, 245, y + 75, 0, 0}, Gradients.STOPS, Gradients.COLOURS, null);
        WYR.fillRect(c.g, 140, y, 160, 150);
        c.noClip();
        c.labelCentred(220, y + 160, "clip path");

        // Extra alpha 0.5 over stripes.
        for (int k = 0; k < 8; k++) {
            c.paint(k % 2 == 0 ? 0xFF222222 : 0xFFFFFFFF);
            WYR.fillRect(c.g, 310 + k * 17, y + 5, 17, 140);
        }
        c.composite(Canvas.RULE_SRC_OVER, 0.5f);
        WYR.setGradient(c.g, 1, 2, new double[] {378, y + 75, 408, y + 75, 360, y + 60}, STOPS, COLOURS, null);
        WYR.fillOval(c.g, 313, y + 10, 130, 130);
        c.srcOver();
        c.labelCentred(378, y + 160, "extra alpha 0.5");

        // A gradient transform (scaled and sheared) under a rotated graphics transform.
        c.transform(Math.cos(0.3), Math.sin(0.3), -Math.sin(0.3), Math.cos(0.3), 520, y + 75);
        WYR.setGradient(c.g, 6, 2, new double[] {0, 0, 20, 0, 0, 0}, Gradients.STOPS, Gradients.COLOURS,
                new double[] {1.5, 0, 0.6, 1, 0, 0});
        WYR.fillRect(c.g, -60, -60, 120, 120);
        c.identity();
        c.labelCentred(520, y + 160, "transforms");
    }
}
