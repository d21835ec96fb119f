package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.demo.Path;
import com.brenk.wyr.internal.WYR;

/** The filled shapes, once anti-aliased and once aliased. */
public final class FilledShapes implements Panel {
    private static final String[] NAMES = {"fillRect", "fillOval", "fillArc", "fillRoundRect", "fillPolygon", "drawPath"};
    private static final int[] COLOURS = {0xFF2F6FD0, 0xFFE0502A, 0xFF3AA657, 0xFF8E44AD, 0xFFE8A317, 0xFF1F9FA8};

    @Override public String name() { return "filled-shapes"; }
    @Override public String title() { return "Filled shapes: anti-aliased (top) and aliased (bottom)"; }

    @Override
    public void draw(Canvas c) {
        row(c, 30, true);
        row(c, 180, false);
    }

    private static void row(Canvas c, int y, boolean aa) {
        c.antialias(aa);
        c.label(10, y - 12, aa ? "anti-aliased" : "aliased");
        int g = c.g;
        for (int i = 0; i < NAMES.length; i++) {
            int x = 12 + i * 78;
            c.paint(COLOURS[i]);
            switch (i) {
                case 0 -> WYR.fillRect(g, x + 4, y + 6, 62, 70);
                case 1 -> WYR.fillOval(g, x, y + 4, 70, 76);
                case 2 -> WYR.fillArc(g, x, y + 4, 70, 76, 30, 270);
                case 3 -> WYR.fillRoundRect(g, x, y + 4, 70, 76, 28, 28);
                case 4 -> {
                    int[] xs = {x + 35, x + 70, x + 52, x + 6, x + 2};
                    int[] ys = {y + 2, y + 34, y + 80, y + 74, y + 26};
                    c.fillPolygon(xs, ys);
                }
                default -> c.fill(new Path()
                        .moveTo(x + 4, y + 78)
                        .curveTo(x - 10, y + 10, x + 40, y - 8, x + 46, y + 30)
                        .quadTo(x + 84, y + 20, x + 66, y + 78)
                        .close());
            }
            c.labelCentred(x + 35, y + 100, NAMES[i]);
        }
    }
}
