// The random variates of the examinee phase of a sweep, drawn before any of
// its likelihood work. Each examinee takes, in this order, one uniform for
// each latent rating draw, one normal for the proficiency proposal and one
// uniform for its acceptance; how many uniforms the normal consumes depends
// on the uniforms alone (the polar method's rejections), never on the state.
// Drawing them examinee by examinee in that order therefore leaves the
// generator, and every variate, exactly as the draws made one examinee at a
// time would, and the examinees can then be worked on in any order or in
// parallel.
#pragma once

#include <vector>

namespace hrm {

struct ExamineeVariates {
    int nlatent = 0;                // latent draws per examinee
    std::vector<double> u_latent;   // examinee e's at [e * nlatent, (e + 1) * nlatent)
    std::vector<double> z_theta;    // the proficiency proposal's normal
    std::vector<double> u_theta;    // its acceptance uniform
};

// Draws the variates of examinees 0..nresp-1 in stream order.
void draw_examinee_variates(int nresp, int nlatent, ExamineeVariates& v);

}  // namespace hrm
