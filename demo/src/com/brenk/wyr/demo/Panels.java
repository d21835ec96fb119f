package com.brenk.wyr.demo;

import com.brenk.wyr.demo.panels.Clips;
import com.brenk.wyr.demo.panels.CompositeRules;
import com.brenk.wyr.demo.panels.Dashes;
import com.brenk.wyr.demo.panels.DevicePen;
import com.brenk.wyr.demo.panels.ExtraAlpha;
import com.brenk.wyr.demo.panels.FillRules;
import com.brenk.wyr.demo.panels.FilledShapes;
import com.brenk.wyr.demo.panels.ForeignImages;
import com.brenk.wyr.demo.panels.GaussianBlur;
import com.brenk.wyr.demo.panels.ImageLayouts;
import com.brenk.wyr.demo.panels.ImageRules;
import com.brenk.wyr.demo.panels.GradientUses;
import com.brenk.wyr.demo.panels.Gradients;
import com.brenk.wyr.demo.panels.ImageSamplings;
import com.brenk.wyr.demo.panels.ImageTransforms;
import com.brenk.wyr.demo.panels.LinePatterns;
import com.brenk.wyr.demo.panels.Outlines;
import com.brenk.wyr.demo.panels.RegionOperations;
import com.brenk.wyr.demo.panels.Strokes;
import com.brenk.wyr.demo.panels.TextureWraps;
import com.brenk.wyr.demo.panels.Transforms;

import java.util.List;

/** The registry of panels, in gallery order. */
public final class Panels {
    private Panels() {}

    public static List<Panel> all() {
        return List.of(
                new FilledShapes(),
                new FillRules(),
                new Transforms(),
                new Clips(),
                new CompositeRules(),
                new ImageRules(),
                new ExtraAlpha(),
                new Strokes(),
                new Outlines(),
                new Dashes(),
                new DevicePen(),
                new ImageSamplings(),
                new ImageTransforms(),
                new TextureWraps(),
                new ForeignImages(),
                new GaussianBlur(),
                new ImageLayouts(),
                new Gradients(),
                new GradientUses(),
                new RegionOperations(),
                new LinePatterns());
    }
}
