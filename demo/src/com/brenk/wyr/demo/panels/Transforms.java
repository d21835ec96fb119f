package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.demo.Path;
import com.brenk.wyr.internal.WYR;

/** One figure under the kinds of transform (fills are transformed, then scan-converted). */
public final class Transforms implements Panel {
    @Override public String name() { return "transforms"; }
    @Override public String title() { return "Fills under a transform"; }

    @Override
    public void draw(Canvas c) {
        String[] names = {"identity", "translate", "rotate 30\u00b0", "scale 1.4 x 0.7", "shear 0.5"};
        double r = Math.toRadians(30);
        double[][] m = {
                {1, 0, 0, 1, 0, 0},
                {1, 0, 0, 1, 7.5, 5.25},
                {Math.cos(r), Math.sin(r), -Math.sin(r), Math.cos(r), 0, 0},
                {1.4, 0, 0, 0.7, 0, 0},
                {1, 0, 0.5, 1, 0, 0},
        };
        for (int i = 0; i < names.length; i++) {
            double ox = 50 + (i % 3) * 150, oy = 80 + (i / 3) * 150;
            // The figure is centred on the origin; the cell position is added last.
            double[] t = m[i].clone();
            t[4] += ox;
            t[5] += oy;
            WYR.setTransform(c.g, t);
            c.paint(0xFF2F6FD0);
            c.fill(house());
            c.paint(0xFFE8A317);
            WYR.fillOval(c.g, -12, -6, 24, 24);
            c.identity();
            c.labelCentred((int) ox + 10, (int) oy + 70, names[i]);
        }
    }

    static Path house() {
        return new Path().moveTo(-40, -10).lineTo(0, -50).lineTo(40, -10).lineTo(40, 45).lineTo(-40, 45).close()
                .rect(-28, 0, 16, 16, false).rect(12, 0, 16, 16, false);
    }
}
