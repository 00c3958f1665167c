// The population's exact draw between two NUTS iterations: the mean and
// variance of the proficiencies from their conditional posterior given the
// proficiencies (the default sampler's Gibbs step, updates.hpp), the
// proficiencies held.
//
// With non-centred coordinates (theta = mu + sigma z) a trajectory can move
// mu and sigma only with every z at once; this draw moves them at fixed
// theta, so z = (theta - mu) / sigma is formed again. Alternating the two
// parameterisations lets the population mix whether the data pin the
// proficiencies or not. In the centred form it draws the variance given
// theta, which a trajectory moves only along its funnel with theta.
#pragma once

#include <vector>

#include "collapsed_density.hpp"

namespace hrm {

// q the density's coordinates, changed in place: the mean (when drawn), the
// log variance and, non-centred, every z. theta is scratch of nresp values.
// Draws what update_var draws: rgamma's uniforms, then one normal variate
// when the mean is drawn.
void draw_population_given_proficiencies(const CollapsedDensity& d, double* q, std::vector<double>& theta);

}  // namespace hrm
