#include "sweep.hpp"

#include "examinee_phase.hpp"
#include "item_moves.hpp"
#include "updates.hpp"
#include "variants.hpp"

namespace mixed {

using namespace hrm;

namespace {

// Ideal ratings of every rated item, then the proficiency, for each
// examinee: an examinee's theta moves before the next examinee's ratings
// are drawn (the examinees share no state, and their variates are drawn
// ahead in that order).
void update_examinees(const RunSize& size, SamplerState& st) {
    fill_scoring_tables(st.scoring, st.trans.data());
    draw_examinee_variates(size.nresp, size.nquest, st.variates);
    ExamineeModel m;
    m.nresp = size.nresp;
    m.nitem = size.nitem;
    m.nlatent = size.nquest;
    m.items = st.items.data();
    m.pop_mean = st.pop_mean;
    m.pop_var = st.pop_var;
    m.theta_scale = 1.5;
    examinee_phase(m, st.scoring, st.variates, st.theta.data(), st.latmat.elem, st.loglik, *st.pool);
}

void update_items(const RunSize& size, SamplerState& st, RunFiles& files) {
    for (int i = 0; i < size.nitem; ++i) {
        const ItemColumn col{st.latmat.elem + i, size.nitem, i};
        location_move(size.nresp, st.items[i], st.theta.data(), col, 0.05, st.loglik, *st.pool);
        step_moves(size.nresp, st.items[i], st.theta.data(), col, 0.2, st.loglik, *st.pool);
        write_gamma_line(files.gamma, st.items[i]);
        put_all(files.beta, st.items[i].beta, "\t");
    }
    end_line(files.beta);
}

void update_raters(const RunSize& size, const MixedData& data, SamplerState& st, RunFiles& files) {
    for (int k = 0; k < size.drow; ++k) {
        update_rater(st.items.data(), size.nresp, size.nquest, data.rater_ratings[k], st.latmat, st.phi[k],
                     st.psi[k], st.trans[k], 0.05, 0.1, st.rater_work, &st.rated_rows[k]);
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
    update_examinees(size, state);
    update_items(size, state, files);
    update_var(size.nresp, state.theta.data(), state.pop_mean, state.pop_var, kMixedFormat.population);
    put_all(files.mu_sig, state.pop_var, " ", state.pop_mean, " ");
    if (size.nquest > 0)
        update_raters(size, data, state, files);
    end_line(files.mu_sig);
    write_theta_line(files.theta, state.theta);
}

}  // namespace mixed
