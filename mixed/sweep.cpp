#include "sweep.hpp"

#include "latent_rating.hpp"
#include "location.hpp"
#include "updates.hpp"
#include "variants.hpp"

namespace mixed {

using namespace hrm;

namespace {

// Ideal ratings of every rated item, then the proficiency, for each
// examinee in turn: an examinee's theta moves before the next examinee's
// ratings are drawn.
void update_examinees(const RunSize& size, const MixedData& data, SamplerState& st) {
    for (int e = 0; e < size.nresp; ++e) {
        int* lat = st.latmat.elem + static_cast<long>(e) * size.nitem;
        for (int q = 0; q < size.nquest; ++q) {
            const int* ratings = data.ratings.elem + (static_cast<long>(e) * size.nquest + q) * size.drow;
            lat[q] = draw_lat_resp(st.items[q], st.theta[e], st.trans.data(), ratings, size.drow, st.latent);
        }
        update_theta(size.nitem, st.items.data(), st.theta[e], st.pop_mean, st.pop_var, lat);
    }
}

void update_items(const RunSize& size, SamplerState& st, RunFiles& files) {
    for (int i = 0; i < size.nitem; ++i) {
        for (int e = 0; e < size.nresp; ++e)
            st.column[e] = st.latmat.elem[static_cast<long>(e) * size.nitem + i];
        update_beta(size.nresp, st.items[i], st.theta.data(), st.column.data());
        update_gamma(size.nresp, st.items[i], st.theta.data(), st.column.data());
        write_gamma_line(files.gamma, st.items[i]);
        put_all(files.beta, st.items[i].beta, "\t");
    }
    end_line(files.beta);
}

void update_raters(const RunSize& size, const MixedData& data, SamplerState& st, RunFiles& files) {
    for (int k = 0; k < size.drow; ++k) {
        update_rater(st.items.data(), size.nresp, size.nquest, data.rater_ratings[k], st.latmat, st.phi[k],
                     st.psi[k], st.trans[k], 0.05, 0.1, st.rater_work);
        put_all(files.mu_sig, st.phi[k], " ", st.psi[k], " ");
    }
    rater_regression(st.phi.data(), st.psi.data(), data.design, data.proj, data.xtx_inv_chol, data.df,
                     st.regression, files.eta, files.tau);
}

}  // namespace

void sweep(int s, const RunSize& size, const MixedData& data, SamplerState& state, RunFiles& files) {
    if (s % 10 == 9) {
        put_line(files.log, s + 1);
    }
    update_examinees(size, data, state);
    update_items(size, state, files);
    update_var(size.nresp, state.theta.data(), state.pop_mean, state.pop_var, kMixedFormat.population);
    put_all(files.mu_sig, state.pop_var, " ", state.pop_mean, " ");
    if (size.nquest > 0)
        update_raters(size, data, state, files);
    end_line(files.mu_sig);
    write_theta_line(files.theta, state.theta);
}

}  // namespace mixed
