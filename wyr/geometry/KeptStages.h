#pragma once

#include <agg_basics.h>
#include <agg_conv_adaptor_vcgen.h>
#include <agg_curves.h>
#include <agg_vcgen_dash.h>
#include <agg_vcgen_stroke.h>

#include "wyr/core/RasterTypes.h"

namespace wyr {

// Pipeline stages that work like AGG's conv_curve, conv_dash and conv_stroke
// but on the flatteners and generators kept with the image (OutlineStages),
// so their point vectors are not built anew for every shape. Each stage puts
// back every setting the pipeline changes when it is made; the results are
// those of AGG's stages, vertex for vertex.

// conv_curve's flattening, on kept curve3 and curve4.
template <class Source>
class KeptCurves {
public:
    KeptCurves(Source& source, OutlineStages& kept) noexcept
        : source_(&source), curve3_(kept.curve3), curve4_(kept.curve4) {
        approximation_scale(1.0);
    }
    KeptCurves(const KeptCurves&) = delete;
    KeptCurves& operator=(const KeptCurves&) = delete;

    void approximation_scale(double s) {
        curve3_.approximation_scale(s);
        curve4_.approximation_scale(s);
    }

    void rewind(unsigned pathId) {
        source_->rewind(pathId);
        lastX_ = lastY_ = 0.0;
        curve3_.reset();
        curve4_.reset();
    }

    unsigned vertex(double* x, double* y) {
        if (!agg::is_stop(curve3_.vertex(x, y)) || !agg::is_stop(curve4_.vertex(x, y))) {
            lastX_ = *x, lastY_ = *y;
            return agg::path_cmd_line_to;
        }
        unsigned cmd = source_->vertex(x, y);
        double c2x = 0, c2y = 0, ex = 0, ey = 0;
        if (cmd == agg::path_cmd_curve3) {
            source_->vertex(&ex, &ey);
            curve3_.init(lastX_, lastY_, *x, *y, ex, ey);
            curve3_.vertex(x, y);  // the move_to at the start
            curve3_.vertex(x, y);  // the curve's first point
            cmd = agg::path_cmd_line_to;
        } else if (cmd == agg::path_cmd_curve4) {
            source_->vertex(&c2x, &c2y);
            source_->vertex(&ex, &ey);
            curve4_.init(lastX_, lastY_, *x, *y, c2x, c2y, ex, ey);
            curve4_.vertex(x, y);
            curve4_.vertex(x, y);
            cmd = agg::path_cmd_line_to;
        }
        lastX_ = *x, lastY_ = *y;
        return cmd;
    }

private:
    Source* source_;
    agg::curve3& curve3_;
    agg::curve4& curve4_;
    double lastX_ = 0.0;
    double lastY_ = 0.0;
};

namespace keptdetail {

// A generator that is another one, kept elsewhere: what AGG's generator
// adaptor calls, forwarded.
template <class G>
struct Forwarded {
    G* kept = nullptr;
    void remove_all() { kept->remove_all(); }
    void add_vertex(double x, double y, unsigned cmd) { kept->add_vertex(x, y, cmd); }
    void rewind(unsigned pathId) { kept->rewind(pathId); }
    unsigned vertex(double* x, double* y) { return kept->vertex(x, y); }
};

// The source from its first vertex on: AGG's generator adaptor takes the
// first command's coordinates as the start of the first sub-path whatever
// the command, and a source leaves them unwritten for an end_poly, so a path
// that began with closes (types from Java) started at whatever the adaptor's
// memory held: a stroke or dashes from an arbitrary point, billions of dashes
// long. Closes before any vertex close nothing; they are dropped.
template <class P>
class FromFirstVertex {
public:
    explicit FromFirstVertex(P& source) noexcept : source_(&source) {}
    void rewind(unsigned pathId) {
        source_->rewind(pathId);
        begun_ = false;
    }
    unsigned vertex(double* x, double* y) {
        for (;;) {
            const unsigned cmd = source_->vertex(x, y);
            if (begun_ || agg::is_stop(cmd) || agg::is_vertex(cmd)) {
                begun_ = true;
                return cmd;
            }
        }
    }

private:
    P* source_;
    bool begun_ = false;
};

// Holds the adaptor's source, so that it is built before the adaptor.
template <class P>
struct FirstVertexHolder {
    FromFirstVertex<P> fromFirst;
};

template <class P, class G>
class KeptAdaptor : private FirstVertexHolder<P>, public agg::conv_adaptor_vcgen<FromFirstVertex<P>, Forwarded<G>> {
public:
    KeptAdaptor(P& source, G& kept)
        : FirstVertexHolder<P>{FromFirstVertex<P>(source)},
          agg::conv_adaptor_vcgen<FromFirstVertex<P>, Forwarded<G>>(this->fromFirst) {
        this->generator().kept = &kept;
    }

protected:
    G& kept() { return *this->generator().kept; }
};

}  // namespace keptdetail

// conv_dash on the kept dash generator; starts with no dashes.
template <class P>
class KeptDash : public keptdetail::KeptAdaptor<P, agg::vcgen_dash> {
public:
    KeptDash(P& source, OutlineStages& stages) : keptdetail::KeptAdaptor<P, agg::vcgen_dash>(source, stages.dasher) {
        this->kept().remove_all_dashes();
        this->kept().dash_start(0.0);
        this->kept().shorten(0.0);
    }
    void add_dash(double dash, double gap) { this->kept().add_dash(dash, gap); }
    void dash_start(double start) { this->kept().dash_start(start); }
};

// conv_stroke on the kept stroker; starts with AGG's default pen.
template <class P>
class KeptStroke : public keptdetail::KeptAdaptor<P, agg::vcgen_stroke> {
public:
    KeptStroke(P& source, OutlineStages& stages) : keptdetail::KeptAdaptor<P, agg::vcgen_stroke>(source, stages.stroker) {
        agg::vcgen_stroke& s = this->kept();
        s.width(1.0);  // AGG's default pen
        s.line_cap(agg::butt_cap);
        s.line_join(agg::miter_join);
        s.inner_join(agg::inner_miter);
        s.miter_limit(4.0);
        s.inner_miter_limit(1.01);
        s.approximation_scale(1.0);
        s.shorten(0.0);
    }
    void width(double w) { this->kept().width(w); }
    void line_cap(agg::line_cap_e c) { this->kept().line_cap(c); }
    void line_join(agg::line_join_e j) { this->kept().line_join(j); }
    void miter_limit(double m) { this->kept().miter_limit(m); }
    void approximation_scale(double s) { this->kept().approximation_scale(s); }
};

}  // namespace wyr
