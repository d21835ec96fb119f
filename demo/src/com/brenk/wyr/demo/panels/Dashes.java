package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.demo.Path;
import com.brenk.wyr.internal.WYR;

/** Dash patterns, phases and dashed curves. */
public final class Dashes implements Panel {
    @Override public String name() { return "dashes"; }
    @Override public String title() { return "Dashes: patterns, phase, caps, curves"; }

    @Override
    public void draw(Canvas c) {
        Object[][] lines = {
                {new float[] {12, 6}, 0f, Canvas.CAP_BUTT, "{12, 6}"},
                {new float[] {12, 6}, 9f, Canvas.CAP_BUTT, "{12, 6} phase 9"},
                {new float[] {24, 6, 4, 6}, 0f, Canvas.CAP_BUTT, "{24, 6, 4, 6}"},
                {new float[] {10, 6, 2}, 0f, Canvas.CAP_BUTT, "{10, 6, 2} (odd count)"},
                {new float[] {0.01f, 12}, 0f, Canvas.CAP_ROUND, "{0.01, 12} round caps"},
                {new float[] {8, 8}, 0f, Canvas.CAP_SQUARE, "{8, 8} square caps"},
        };
        for (int i = 0; i < lines.length; i++) {
            int y = 24 + i * 26;
            WYR.setStroke(c.g, 5f, (Integer) lines[i][2], Canvas.JOIN_MITER, 10f, (float[]) lines[i][0], (Float) lines[i][1]);
            c.paint(0xFF2F6FD0);
            WYR.drawLine(c.g, 16, y, 276, y);
            c.label(290, y + 4, (String) lines[i][3]);
        }
        c.paint(0xFFE0502A);
        c.pen(3f, Canvas.CAP_BUTT, Canvas.JOIN_ROUND, new float[] {9, 5}, 0f);
        WYR.drawOval(c.g, 20, 188, 100, 100);
        c.paint(0xFF3AA657);
        c.pen(3f, Canvas.CAP_ROUND, Canvas.JOIN_ROUND, new float[] {14, 6, 1, 6}, 0f);
        WYR.drawRoundRect(c.g, 150, 188, 130, 100, 36, 36);
        c.paint(0xFF8E44AD);
        c.pen(4f, Canvas.CAP_ROUND, Canvas.JOIN_ROUND, new float[] {1, 9}, 0f);
        c.stroke(new Path().moveTo(310, 280).curveTo(320, 150, 400, 320, 460, 190));
        c.labelCentred(70, 308, "dashed oval");
        c.labelCentred(215, 308, "dashed round rect");
        c.labelCentred(385, 308, "dotted curve");
    }
}
