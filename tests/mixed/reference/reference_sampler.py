#!/usr/bin/env python3
"""A second, independent implementation of the gradex-mc sampler, written
straight from the model's description in plain Python, for comparing draw
files byte for byte.

    reference_sampler.py DIR OUTDIR filename nresp nquest ncat... nrater nmc drow dcol nsim

Reads the six input files from DIR and writes eta.out, tau.out, theta.out,
gamma.out, beta.out and mu_sig.out to OUTDIR. Python floats are IEEE
doubles and math.exp, math.log and math.pow are the C library's, so every
value comes out bit for bit as the C++ program computes it, provided both
evaluate each formula in the same order. No input checking: give it good
data.
"""
import math
import os
import sys

# ---- the C library's drand48 from its unseeded state --------------------

A48 = 0x5DEECE66D
C48 = 0xB
M48 = 1 << 48
state = 0


def drand48():
    global state
    state = (A48 * state + C48) % M48
    return state / M48


normal_cache = None


def rnorm():
    global normal_cache
    if normal_cache is not None:
        v = normal_cache
        normal_cache = None
        return v
    while True:
        u1 = drand48()
        u2 = drand48()
        y1 = 2.0 * u1 - 1.0
        y2 = 2.0 * u2 - 1.0
        s = y1 * y1 + y2 * y2
        if not (s >= 1.0 or s == 0.0):
            break
    f = math.sqrt(-2.0 * math.log(s) / s)
    normal_cache = y1 * f
    return y2 * f


def rgamma(a):
    if a == 1.0:
        return -math.log(drand48())
    if a < 1.0:
        e = 2.718281828459045
        b = e / (a + e)
        while True:
            u1 = drand48()
            u2 = drand48()
            if u1 <= b:
                x = math.pow(u1 / b, 1.0 / a)
                if u2 <= math.exp(-x):
                    return x
            else:
                x = -math.log((1.0 - u1) / (a * b))
                if u2 <= math.pow(x, a - 1.0):
                    return x
    c1 = a - 1.0
    c2 = (a - 1.0 / (6.0 * a)) / c1
    c3 = 2.0 / c1
    c4 = 1.0 / math.sqrt(a)
    while True:
        u1 = drand48()
        u2 = drand48()
        v = u2 + c4 * (1.0 - 1.86 * u1)
        if abs(v - 0.5) >= 0.5:
            continue
        w = c2 * u2 / v
        if c3 * math.log(v) - math.log(w) + w < 1.0:
            return c1 * w


def rdisc_cum(cum):
    u = drand48()
    k = 0
    while u > cum[k]:
        k += 1
    return k


def accept(r):
    u = drand48()
    try:
        return u < math.exp(r)
    except OverflowError:
        return True  # exp(r) is +inf


# ---- partial credit probabilities and the log-normal density ------------

def pcm(ncat, gamma, beta, theta):
    c = []
    for i in range(ncat - 1):
        t = 0.0
        for j in range(i + 1):
            t += gamma[j]
        c.append(t)
    w = [1.0]
    for k in range(1, ncat):
        w.append(math.exp((theta - beta) * k - c[k - 1]))
    total = 1.0
    for k in range(1, ncat):
        total += w[k]
    return [w[k] / total for k in range(ncat)]


def lognorm_dens(x, mu, sigma):
    s2 = sigma * sigma
    d = math.log(x) - mu
    e = math.exp(d * d * (-0.5) / s2)
    return e / (math.sqrt(6.283185307179586) * x * sigma)


def log(x):
    return math.log(x) if x > 0.0 else (-math.inf if x == 0.0 else math.nan)


class Item:
    def __init__(self, ncat):
        self.ncat = ncat
        self.gamma = [0.0] * (ncat - 1)
        self.beta = 0.0


# ---- proficiency, steps, population -------------------------------------

def update_theta(items, theta, mean, var, resp):
    z = rnorm()
    c = theta + 1.5 * z
    l_cur = 0.0
    l_new = 0.0
    for i, it in enumerate(items):
        if resp[i] == it.ncat:
            continue
        l_cur += log(pcm(it.ncat, it.gamma, it.beta, theta)[resp[i]])
        l_new += log(pcm(it.ncat, it.gamma, it.beta, c)[resp[i]])
    r = (-((c - mean) * (c - mean)) * 0.5 / var) + l_new - l_cur - (-((theta - mean) * (theta - mean)) * 0.5 / var)
    return c if accept(r) else theta


def update_gamma(it, thetas, resp):
    k = it.ncat
    for j in range(k - 2):
        z = rnorm()
        d = 0.2 * z
        cand = list(it.gamma)
        cand[j] = it.gamma[j] + d
        cand[k - 2] = it.gamma[k - 2] - d
        l_cur = 0.0
        l_new = 0.0
        for e, th in enumerate(thetas):
            if resp[e] == k:
                continue
            l_cur += log(pcm(k, it.gamma, it.beta, th)[resp[e]])
            l_new += log(pcm(k, cand, it.beta, th)[resp[e]])
        r = l_new + (-0.5 * (cand[j] * cand[j]) / 3) - l_cur - (-0.5 * (it.gamma[j] * it.gamma[j]) / 3)
        if accept(r):
            it.gamma[j] = cand[j]
            it.gamma[k - 2] = cand[k - 2]


def update_var(x, mean):
    ss = 0.0
    for v in x:
        ss += (v - mean) * (v - mean)
    g = rgamma(len(x) / 2 + 3)
    return (ss * 0.5 + 1) / g


def update_beta(it, thetas, resp):
    z = rnorm()
    cand = z * 0.05 + it.beta
    l_cur = 0.0
    l_new = 0.0
    for i, th in enumerate(thetas):
        x = resp[i]
        if x >= it.ncat:
            continue
        l_cur += log(pcm(it.ncat, it.gamma, it.beta, th)[x])
        l_new += log(pcm(it.ncat, it.gamma, cand, th)[x])
    q_cur = -(math.pow(it.beta, 2.0) * 0.5) / 10
    q_new = -(math.pow(cand, 2.0) * 0.5) / 10
    a = ((q_new + l_new) - q_cur) - l_cur
    if accept(a):
        it.beta = cand


# ---- the rating kernel, latent ratings and rater moves -------------------

def calc_trans(n, phi, psi):
    t = [[0.0] * n for _ in range(n)]
    flag = False
    for i in range(n):
        s = 0.0
        for j in range(n):
            z = ((j - i) - phi) / psi
            w = math.exp(0 - math.pow(z, 2.0) * 0.5)
            t[i][j] = w
            s += w
        if s == 0.0:
            flag = True
    return alt_calc_trans(n, phi, psi) if flag else t


def alt_calc_trans(n, phi, psi):
    t = [[0.0] * n for _ in range(n)]
    for i in range(n):
        d = [(k - i) - phi for k in range(n)]
        for j in range(n):
            s = 0.0
            for k in range(n):
                try:
                    s += math.exp((math.pow(d[k], 2.0) - math.pow(d[j], 2.0)) * (-0.5) / math.pow(psi, 2.0))
                except OverflowError:
                    s = math.inf
            t[i][j] = 1.0 / s
    return t


def update_lat_resp(it, theta, trans, ratings):
    n = it.ncat
    p = pcm(n, it.gamma, it.beta, theta)
    w = []
    total = 0.0
    for k in range(n):
        wk = 1.0
        for r, x in enumerate(ratings):
            if x == n:
                wk *= 1.0
            else:
                s = 0.0
                for j in range(n):
                    s += trans[r][k][j]
                wk *= trans[r][k][x] / s
        wk *= p[k]
        w.append(wk)
        total += wk
    c = [0.0] * n
    c[0] = w[0] / total if total != 0.0 else math.nan
    for m in range(1, n - 1):
        c[m] = w[m] / total + c[m - 1]
    c[n - 1] = 1.0
    return rdisc_cum(c)


def loglik_diff(items, nquest, rater_r, latmat, new, cur):
    a = 0.0
    for j in range(nquest):
        m = items[j].ncat
        for i in range(len(latmat)):
            x = rater_r[i][j]
            if x >= m:
                continue
            k = latmat[i][j]
            sn = 0.0
            sc = 0.0
            for c in range(m):
                sn += new[k][c]
                sc += cur[k][c]
            a += log(new[k][x] / sn) - log(cur[k][x] / sc)
    return a


def update_rater(items, nquest, rater_r, latmat, phi, psi, trans):
    k = 0
    for j in range(nquest):
        if items[j].ncat > k:
            k = items[j].ncat
    z = rnorm()
    phi_new = z * 0.05 + phi
    scratch = calc_trans(k, phi_new, psi)
    a = 0.0 + loglik_diff(items, nquest, rater_r, latmat, scratch, trans)
    a += 0.5 * math.pow(phi, 2.0) / 10 - 0.5 * math.pow(phi_new, 2.0) / 10
    if accept(a):
        phi = phi_new
        trans = scratch
    z = rnorm()
    psi_new = psi * math.exp(0.1 * z)
    scratch = calc_trans(k, phi, psi_new)
    a = 0.0 + loglik_diff(items, nquest, rater_r, latmat, scratch, trans)
    lp = math.log(psi)
    ln = math.log(psi_new)
    a += 0.5 * math.pow(lp, 2.0) / 10 - 0.5 * math.pow(ln, 2.0) / 10 - ln + lp
    a += math.log(lognorm_dens(psi, ln, 0.1)) - math.log(lognorm_dens(psi_new, lp, 0.1))
    if accept(a):
        psi = psi_new
        trans = scratch
    return phi, psi, trans


# ---- the rater regression ------------------------------------------------

def rater_regression(phi, psi, design, proj, chol, df):
    drow = len(design)
    dcol = len(proj)
    eta_hat = []
    tau_hat = []
    for i in range(dcol):
        se = 0.0
        st = 0.0
        for j in range(drow):
            se += proj[i][j] * phi[j]
            st += proj[i][j] * psi[j]
        eta_hat.append(se)
        tau_hat.append(st)
    rss_phi = 0.0
    rss_psi = 0.0
    for r in range(drow):
        fe = 0.0
        ft = 0.0
        for i in range(dcol):
            fe += design[r][i] * eta_hat[i]
            ft += design[r][i] * tau_hat[i]
        rss_phi += math.pow(phi[r] - fe, 2.0)
        rss_psi += math.pow(psi[r] - ft, 2.0)
    s2_eta = rss_phi / df
    s2_tau = rss_psi / df
    a = df * 0.5
    g1 = rgamma(a)
    g2 = rgamma(a)
    eta_var = s2_eta * df / (2 * g1)
    tau_var = df * s2_tau / (2 * g2)
    z_eta = []
    z_tau = []
    for i in range(dcol):
        z_eta.append(rnorm())
        z_tau.append(rnorm())
    eta = []
    tau = []
    for i in range(dcol):
        we = 0.0
        wt = 0.0
        for k in range(dcol):
            we += chol[i][k] * z_eta[k]
            wt += chol[i][k] * z_tau[k]
        eta.append(eta_hat[i] + math.sqrt(eta_var) * we)
        tau.append(tau_hat[i] + math.sqrt(tau_var) * wt)
    return eta, eta_var, tau, tau_var


# ---- the run ---------------------------------------------------------------

def g(v):
    return '%g' % v


def main():
    src, out = sys.argv[1], sys.argv[2]
    args = sys.argv[3:]
    nquest = int(args[2])
    filename = args[0]
    nresp = int(args[1])
    ncat = [int(a) for a in args[3:3 + nquest]]
    nmc, drow, dcol, nsim = (int(a) for a in args[nquest + 4:nquest + 8])
    nitem = nquest + nmc
    maxncat = max(ncat) if ncat else 0

    def values(name, conv):
        with open(os.path.join(src, name)) as f:
            return [conv(t) for t in f.read().split()]

    cr = values(filename, int)
    mc = values('s1MCQRX.txt', int)
    xs = values('s1designfull.txt', float)
    design = [xs[r * dcol:(r + 1) * dcol] for r in range(drow)]
    inv = values('s1dXTXI.txt', float)
    inv = [inv[r * dcol:(r + 1) * dcol] for r in range(dcol)]
    ch = values('s1dCDXTXI.txt', float)
    chol = [ch[r * dcol:(r + 1) * dcol] for r in range(dcol)]
    proj = [[0.0] * drow for _ in range(dcol)]
    for i in range(dcol):
        for j in range(drow):
            s = 0.0
            for k in range(dcol):
                s += inv[i][k] * design[j][k]
            proj[i][j] = s
    ratings = [[cr[(e * nquest + q) * drow:(e * nquest + q + 1) * drow] for q in range(nquest)] for e in range(nresp)]
    latmat = [[0] * nitem for _ in range(nresp)]
    for e in range(nresp):
        row = mc[e * (nmc + 1) + 1:(e + 1) * (nmc + 1)]
        for j in range(nmc):
            latmat[e][nquest + j] = row[j]
    rater_r = [[[ratings[e][q][k] for q in range(nquest)] for e in range(nresp)] for k in range(drow)]

    pop_mean = 0.0
    pop_var = 0.444
    phi = [0.0] * drow
    psi = [1.0] * drow
    trans = [calc_trans(maxncat, 0.0, 1.0) for _ in range(drow)]
    items = [Item(ncat[q]) for q in range(nquest)] + [Item(2) for _ in range(nmc)]
    theta = [rnorm() for _ in range(nresp)]

    files = {n: open(os.path.join(out, n), 'w') for n in
             ('eta.out', 'tau.out', 'theta.out', 'gamma.out', 'beta.out', 'mu_sig.out')}
    for s in range(nsim):
        for e in range(nresp):
            for q in range(nquest):
                latmat[e][q] = update_lat_resp(items[q], theta[e], trans, ratings[e][q])
            theta[e] = update_theta(items, theta[e], pop_mean, pop_var, latmat[e])
        for i in range(nitem):
            column = [latmat[e][i] for e in range(nresp)]
            update_beta(items[i], theta, column)
            update_gamma(items[i], theta, column)
            files['gamma.out'].write(''.join(g(v) + '\t' for v in items[i].gamma) + '\n')
            files['beta.out'].write(g(items[i].beta) + '\t')
        files['beta.out'].write('\n')
        pop_var = update_var(theta, pop_mean)
        files['mu_sig.out'].write(g(pop_var) + ' ' + g(pop_mean) + ' ')
        if nquest > 0:
            for k in range(drow):
                phi[k], psi[k], trans[k] = update_rater(items, nquest, rater_r[k], latmat, phi[k], psi[k], trans[k])
                files['mu_sig.out'].write(g(phi[k]) + ' ' + g(psi[k]) + ' ')
            eta, eta_var, tau, tau_var = rater_regression(phi, psi, design, proj, chol, drow - dcol)
            files['eta.out'].write(''.join(g(v) + ' ' for v in eta) + g(eta_var) + '\n')
            files['tau.out'].write(''.join(g(v) + ' ' for v in tau) + g(tau_var) + '\n')
        files['mu_sig.out'].write('\n')
        monitored = [p for p in (0, 1, 13, 3796, 128) if p < nresp]
        files['theta.out'].write(' '.join(g(theta[p]) for p in monitored) + '\n')
    for f in files.values():
        f.close()


if __name__ == '__main__':
    main()
