package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.internal.WYR;

/** The six gradient shapes (columns) with the three cycle methods (rows). */
public final class Gradients implements Panel {
    static final int[] STOPS = {0, 128, 255};
    static final int[] COLOURS = {0xFF1D3F8F, 0xFFF2C14E, 0xFFD1495B};

    @Override public String name() { return "gradients"; }
    @Override public String title() { return "Gradients: radial, linear, diamond, conic, xy, sqrt-xy by pad, repeat, reflect"; }
    @Override public int width() { return 640; }
    @Override public int height() { return 400; }

    @Override
    public void draw(Canvas c) {
        String[] shapes = {"radial", "linear", "diamond", "conic", "xy", "sqrt-xy"};
        String[] cycles = {"pad", "repeat", "reflect"};
        for (int row = 0; row < 3; row++) {
            int y = 24 + row * 124;
            c.label(4, y + 54, cycles[row]);
            for (int col = 0; col < 6; col++) {
                int x = 60 + col * 96;
                double cx = x + 44, cy = y + 48;
                int type = col + 1;
                // The shapes grow from P1; the linear one runs across the cell.
                double[] geometry = type == 2
                        ? new double[] {cx - 14, cy - 8, cx + 14, cy + 8, 0, 0}
                        : new double[] {cx, cy, cx + (type == 5 ? 30 : 22), cy, cx, cy};
                WYR.setGradient(c.g, type, row, geometry, STOPS, COLOURS, null);
                WYR.fillRect(c.g, x, y, 88, 96);
                if (row == 0) c.labelCentred(x + 44, 16, shapes[col]);
            }
        }
    }
}
