package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.internal.WYR;

/** The outline operations, anti-aliased and aliased, and the stroke-control hint. */
public final class Outlines implements Panel {
    private static final String[] NAMES = {"drawRect", "drawOval", "drawArc", "round rect", "polygon", "drawLine"};

    @Override public String name() { return "outlines"; }
    @Override public String title() { return "Outlines, pen 3: anti-aliased, aliased; stroke control"; }

    @Override
    public void draw(Canvas c) {
        row(c, 26, true);
        row(c, 142, false);
        // A one-pixel pen on integer coordinates straddles two pixel rows;
        // stroke control moves it half a pixel onto one.
        c.antialias(true);
        c.pen(1f);
        for (int v = 0; v < 4; v++) {
            int x = 14 + v * 116;
            WYR.setHint(c.g, Canvas.HINT_STROKE_CONTROL, v);
            c.paint(0xFF202020);
            for (int k = 0; k < 5; k++) WYR.drawLine(c.g, x, 248 + k * 7, x + 90, 248 + k * 7);
            WYR.drawRect(c.g, x + 96, 248, 8, 28);
            c.labelCentred(x + 50, 302, "stroke control " + v);
        }
        WYR.setHint(c.g, Canvas.HINT_STROKE_CONTROL, 0);
    }

    private static void row(Canvas c, int y, boolean aa) {
        c.antialias(aa);
        c.pen(3f, Canvas.CAP_SQUARE, Canvas.JOIN_MITER);
        c.label(10, y - 8, aa ? "anti-aliased" : "aliased");
        int g = c.g;
        for (int i = 0; i < NAMES.length; i++) {
            int x = 14 + i * 78;
            c.paint(0xFF2F6FD0);
            switch (i) {
                case 0 -> WYR.drawRect(g, x + 4, y + 4, 62, 66);
                case 1 -> WYR.drawOval(g, x + 2, y + 2, 66, 70);
                case 2 -> WYR.drawArc(g, x + 2, y + 2, 66, 70, 45, 270);
                case 3 -> WYR.drawRoundRect(g, x + 2, y + 2, 66, 70, 30, 30);
                case 4 -> WYR.drawPolygon(g, 5, new int[] {x + 35, x + 68, x + 54, x + 8, x + 2},
                        new int[] {y + 2, y + 30, y + 72, y + 68, y + 24});
                default -> {
                    for (int k = 0; k <= 4; k++) WYR.drawLine(g, x + 4, y + 70, x + 4 + k * 16, y + 4 + k * 4);
                }
            }
            c.labelCentred(x + 35, y + 92, NAMES[i]);
        }
    }
}
