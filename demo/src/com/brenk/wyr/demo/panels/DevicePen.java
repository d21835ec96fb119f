package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.demo.Path;
import com.brenk.wyr.internal.WYR;

/**
 * Strokes under a stretching transform: the pen is scaled with the path
 * unless the device-pen hint keeps it in device pixels.
 */
public final class DevicePen implements Panel {
    @Override public String name() { return "device-pen"; }
    @Override public String title() { return "Scale 3 x 1: scaled pen (left), device pen (right)"; }

    @Override
    public void draw(Canvas c) {
        for (int col = 0; col < 2; col++) {
            boolean device = col == 1;
            WYR.setHint(c.g, Canvas.HINT_DEVICE_PEN, device ? 1 : 0);
            double ox = 20 + col * 236;
            // User space: 66 units wide, stretched three times in x.
            c.transform(3, 0, 0, 1, ox, 0);
            c.paint(0xFF2F6FD0);
            c.pen(4f);
            WYR.drawOval(c.g, 2, 20, 66, 90);
            c.paint(0xFFE0502A);
            c.pen(3f, Canvas.CAP_BUTT, Canvas.JOIN_MITER, new float[] {8, 4}, 0f);
            WYR.drawLine(c.g, 2, 140, 68, 140);
            c.paint(0xFF3AA657);
            c.pen(6f, Canvas.CAP_ROUND, Canvas.JOIN_ROUND);
            c.stroke(new Path().moveTo(4, 230).lineTo(20, 170).lineTo(40, 230).lineTo(64, 175));
            c.identity();
            c.labelCentred((int) ox + 100, 290, device ? "HINT_DEVICE_PEN on: 4, 3, 6 px" : "pen scaled with the path");
        }
        WYR.setHint(c.g, Canvas.HINT_DEVICE_PEN, 0);
    }
}
