package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.demo.Path;
import com.brenk.wyr.internal.WYR;

/** Pen caps, joins, miter limits and widths; a thin line marks each path. */
public final class Strokes implements Panel {
    @Override public String name() { return "strokes"; }
    @Override public String title() { return "Strokes: caps, joins, miter limit, widths"; }

    @Override
    public void draw(Canvas c) {
        String[] caps = {"butt cap", "round cap", "square cap"};
        for (int i = 0; i < 3; i++) {
            int x = 30 + i * 150;
            c.pen(18f, i, Canvas.JOIN_MITER);
            c.paint(0xFF2F6FD0);
            Path p = new Path().moveTo(x, 40).lineTo(x + 100, 40);
            c.stroke(p);
            spine(c, p);
            c.labelCentred(x + 50, 72, caps[i]);
        }
        String[] joins = {"miter join", "round join", "bevel join"};
        for (int i = 0; i < 3; i++) {
            int x = 30 + i * 150;
            c.pen(14f, Canvas.CAP_BUTT, i);
            c.paint(0xFF3AA657);
            Path p = new Path().moveTo(x, 150).lineTo(x + 30, 100).lineTo(x + 60, 150).lineTo(x + 100, 110);
            c.stroke(p);
            spine(c, p);
            c.labelCentred(x + 50, 178, joins[i]);
        }
        // The same sharp corner under a generous and a tight miter limit.
        float[] limits = {10f, 2f};
        for (int i = 0; i < 2; i++) {
            int x = 30 + i * 110;
            c.paint(0xFF8E44AD);
            WYR.setStroke(c.g, 10f, Canvas.CAP_BUTT, Canvas.JOIN_MITER, limits[i], null, 0f);
            Path p = new Path().moveTo(x, 250).lineTo(x + 40, 210).lineTo(x + 80, 250);
            c.stroke(p);
            spine(c, p);
            c.labelCentred(x + 40, 272, "miter limit " + (int) limits[i]);
        }
        // Widths, on slanted lines so that the edges are anti-aliased.
        float[] widths = {0.5f, 1f, 2f, 3f, 5f, 8f};
        for (int i = 0; i < widths.length; i++) {
            int x = 260 + i * 34;
            c.pen(widths[i], Canvas.CAP_ROUND, Canvas.JOIN_ROUND);
            c.paint(0xFF202020);
            c.stroke(new Path().moveTo(x, 262).lineTo(x + 16, 204));
            c.labelCentred(x + 8, 280, widths[i] == (int) widths[i] ? String.valueOf((int) widths[i]) : String.valueOf(widths[i]));
        }
        c.label(300, 300, "pen widths (px)");
    }

    /** The path itself, one pixel wide. */
    static void spine(Canvas c, Path p) {
        c.pen(1f, Canvas.CAP_BUTT, Canvas.JOIN_MITER);
        c.paint(0xFFF4F2EC);
        c.stroke(p);
    }
}
