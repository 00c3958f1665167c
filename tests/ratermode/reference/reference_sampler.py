# A second, independent implementation of the gradex sampler in plain
# Python, written straight from the model's description without sharing any
# code with the C++ program: the 48-bit generator, the variates, the kernels,
# the latent draws and every move. Run it in a folder holding the data file
# with gradex's arguments; it writes ref_<file>.out for each draw file, which
# must equal gradex's files byte for byte. Slow: meant for a few sweeps.
import math, sys
class R:
    def __init__(s): s.x = (91<<32)|(26<<16)|10; s.cache=None
    def u(s):
        s.x = (0x5DEECE66D*s.x + 0xB) & ((1<<48)-1); return s.x/2.0**48
    def rnorm(s):
        if s.cache is not None:
            v=s.cache; s.cache=None; return v
        while True:
            u1=s.u(); u2=s.u(); y1=2*u1-1; y2=2*u2-1; q=y1*y1+y2*y2
            if not (q>=1 or q==0): break
        f=math.sqrt(-2*math.log(q)/q); s.cache=y1*f; return y2*f
    def rgamma(s,a):
        assert a>1
        c1=a-1; c2=(a-1/(6*a))/c1; c3=2/c1; c4=1/math.sqrt(a)
        while True:
            u1=s.u(); u2=s.u(); v=u2+c4*(1-1.86*u1)
            if abs(v-0.5)>=0.5: continue
            w=c2*u2/v
            if c3*math.log(v)-math.log(w)+w<1: return c1*w
rng=R()
def acc(Rv):
    u=rng.u()
    try: e=math.exp(Rv)
    except OverflowError: e=float('inf')
    return u<e
def pcm(ncat,gamma,beta,th):
    c=[];t=0.0
    for j in range(ncat-1): t+=gamma[j]; c.append(t)
    w=[1.0]+[math.exp((th-beta)*k-c[k-1]) for k in range(1,ncat)]
    tot=1.0
    for k in range(1,ncat): tot+=w[k]
    return [x/tot for x in w]
def calc_trans(K,phi,psi,ms,sp):
    sig=psi*sp; T=[[0.0]*K for _ in range(K)]; flag=False
    for i in range(K):
        s=0.0
        for j in range(K):
            t=((j-i)-phi-ms)/sig; T[i][j]=math.exp(-(t*t*0.5)); s+=T[i][j]
        if s==0: flag=True
    if flag:
        for i in range(K):
            a=[(k-i)-phi-ms for k in range(K)]
            for j in range(K):
                s=0.0
                for k in range(K):
                    try: s+=math.exp(-0.5*(a[k]*a[k]-a[j]*a[j])/((psi*psi)*(sp*sp)))
                    except OverflowError: s=float('inf')
                T[i][j]=1.0/s
    return T
def P_T(T,lat,x,ncat):
    s=0.0
    for j in range(ncat): s+=T[lat][j]
    return T[lat][x]/s
g=lambda v: '%.6g'%v
fn,nresp,nq=sys.argv[1],int(sys.argv[2]),int(sys.argv[3])
ncat=[int(a) for a in sys.argv[4:4+nq]]; nr,nm,nsim=[int(a) for a in sys.argv[4+nq:7+nq]]
K=max(ncat)
tok=list(map(int,open(fn).read().split()))
n=nresp*nq*nr
sc=lambda r,q,k: tok[(r*nq+q)*nr+k]; mc=lambda r,q,k: tok[n+(r*nq+q)*nr+k]
mode=[[0]*nr for _ in range(nq)]
for q in range(nq):
    for k in range(nr):
        for r in range(nresp):
            if mc(r,q,k)!=0: mode[q][k]=mc(r,q,k); break
M=nm+1
pm,pv=0.0,5.0
ms=[0.0]*M; sp=[1.0]*M
phi=[0.0]*nr; psi=[1.0]*nr
trans=[[calc_trans(K,phi[k],psi[k],ms[m],sp[m]) for m in range(M)] for k in range(nr)]
gam=[[0.0]*(c-1) for c in ncat]; beta=[0.0]*nq
theta=[rng.rnorm() for r in range(nresp)]
lat=[[0]*nq for _ in range(nresp)]
sphi=[0.0125 if k<7 else 0.01 for k in range(nr)]
out={'theta':[],'gamma':[],'beta':[],'mu':[],'mode':[]}
def upd_theta(r):
    z=rng.rnorm(); c=theta[r]+1.5*z; lc=ln=0.0
    for i in range(nq):
        if lat[r][i]==ncat[i]: continue
        lc+=math.log(pcm(ncat[i],gam[i],beta[i],theta[r])[lat[r][i]]); ln+=math.log(pcm(ncat[i],gam[i],beta[i],c)[lat[r][i]])
    Rv=(-(c-pm)**2*0.5/pv)+ln-lc-(-(theta[r]-pm)**2*0.5/pv)
    if acc(Rv): theta[r]=c
def lnd(x,mu,s):
    return math.exp((math.log(x)-mu)**2*(-0.5)/(s*s))/(math.sqrt(6.283185307179586)*x*s)
def group(first,a,kind):
    Rv=0.0; cand=[None]*nr; ct={}
    cur=phi if kind=='phi' else psi
    cand[a]=cur[a]
    for k in range(first,a):
        z=rng.rnorm()
        if kind=='phi':
            cand[k]=phi[k]+sphi[k]*z; cand[a]=cand[a]-sphi[k]*z
        else:
            cand[k]=psi[k]*math.exp(0.01*z); cand[a]=cand[a]/math.exp(0.01*z)
    for k in range(first,a+1):
        for m in range(M):
            ct[k,m]=calc_trans(K,cand[k],psi[k],ms[m],sp[m]) if kind=='phi' else calc_trans(K,phi[k],cand[k],ms[m],sp[m])
    dl=0.0
    for k in range(first,a+1):
        for q in range(nq):
            m=mode[q][k]
            for i in range(nresp):
                x=sc(i,q,k)
                if x>=ncat[q]: continue
                dl+=math.log(P_T(ct[k,m],lat[i][q],x,ncat[q]))-math.log(P_T(trans[k][m],lat[i][q],x,ncat[q]))
    Rv=Rv+dl
    for k in range(first,a):
        if kind=='phi': Rv=Rv+0.5*phi[k]**2/10-0.5*cand[k]**2/10
        else:
            lp=math.log(psi[k]); lc=math.log(cand[k])
            Rv=Rv+0.5*lp**2/10-0.5*lc**2/10-lc+lp
            Rv=Rv+math.log(lnd(psi[k],lc,0.1))-math.log(lnd(cand[k],lp,0.1))
    if acc(Rv):
        for k in range(first,a+1):
            cur[k]=cand[k]
            for m in range(1,M): trans[k][m]=ct[k,m]
def mode_dl(m,s,f):
    dl=0.0
    for q in range(nq):
        for k in range(nr):
            if mode[q][k]!=m: continue
            T=calc_trans(K,phi[k],psi[k],s,f)
            for i in range(nresp):
                x=sc(i,q,k)
                if x>=ncat[q]: continue
                dl+=math.log(P_T(T,lat[i][q],x,ncat[q]))-math.log(P_T(trans[k][m],lat[i][q],x,ncat[q]))
    return dl
for it in range(nsim):
    for r in range(nresp):
        for q in range(nq):
            P=pcm(ncat[q],gam[q],beta[q],theta[r]); nc=ncat[q]
            W=[];S=0.0
            for c in range(nc):
                w=1.0
                for k in range(nr):
                    x=sc(r,q,k)
                    if x==nc: continue
                    T=trans[k][mode[q][k]]; rs=0.0
                    for j in range(nc): rs+=T[c][j]
                    w*=T[c][x]/rs
                w*=P[c]; W.append(w); S+=w
            C=[0.0]*nc; C[nc-1]=1.0; C[0]=W[0]/S
            for c in range(1,nc-1): C[c]=W[c]/S+C[c-1]
            u=rng.u(); k=0
            while u>C[k]: k+=1
            lat[r][q]=k
        upd_theta(r)
    bl=[]
    for q in range(nq):
        last=nq-1
        if q!=last:
            z=rng.rnorm(); d=0.15*z; ca=beta[q]+d; cb=beta[last]-d; lc=ln=0.0
            for e in range(nresp):
                ra=lat[e][q]; rb=lat[e][last]
                lc+=math.log(pcm(ncat[q],gam[q],beta[q],theta[e])[ra])+math.log(pcm(ncat[last],gam[last],beta[last],theta[e])[rb])
                ln+=math.log(pcm(ncat[q],gam[q],ca,theta[e])[ra])+math.log(pcm(ncat[last],gam[last],cb,theta[e])[rb])
            Rv=(-ca*ca*0.5/10)+ln-(-beta[q]*beta[q]*0.5/10)-lc
            if acc(Rv): beta[q]=ca; beta[last]=cb
        Kc=ncat[q]
        for j in range(Kc-2):
            z=rng.rnorm(); d=0.2*z
            cg=list(gam[q]); cg[j]=gam[q][j]+d; cg[Kc-2]=gam[q][Kc-2]-d
            lc=ln=0.0
            for e in range(nresp):
                lc+=math.log(pcm(Kc,gam[q],beta[q],theta[e])[lat[e][q]]); ln+=math.log(pcm(Kc,cg,beta[q],theta[e])[lat[e][q]])
            Rv=ln+(-0.5*cg[j]**2/3)-lc-(-0.5*gam[q][j]**2/3)
            if acc(Rv): gam[q][j]=cg[j]; gam[q][Kc-2]=cg[Kc-2]
        out['gamma'].append(''.join(g(v)+'\t' for v in gam[q])); bl.append(g(beta[q])+'\t')
    out['beta'].append(''.join(bl))
    ss=0.0; Mn=0.0
    for x in theta: ss+=(x-pm)**2; Mn+=x/nresp
    G=rng.rgamma(nresp/2+1); pv=(ss*0.5+1)/G; z=rng.rnorm()
    pm=10*nresp*Mn/(pv+10*nresp)+z*math.sqrt(10*pv/(pv+10*nresp))
    line=g(pv)+' '+g(pm)+' '
    group(0,6,'phi'); group(0,6,'psi')
    for k in range(7): line+=g(phi[k])+' '+g(psi[k])+' '
    group(7,nr-1,'phi'); group(7,nr-1,'psi')
    for k in range(7,nr): line+=g(phi[k])+' '+g(psi[k])+' '
    out['mu'].append(line)
    ml=''
    for m in range(1,M):
        z=rng.rnorm(); c=ms[m]+0.04*z; Rv=0.0+mode_dl(m,c,sp[m]); Rv=Rv+0.5*ms[m]**2/9-0.5*c*c/9
        if acc(Rv):
            ms[m]=c
            for k in range(nr): trans[k][m]=calc_trans(K,phi[k],psi[k],ms[m],sp[m])
        z=rng.rnorm(); c=sp[m]*math.exp(0.04*z); Rv=0.0+mode_dl(m,ms[m],c)
        lp=math.log(sp[m]); lc=math.log(c)
        Rv=Rv+0.5*lp**2/9-0.5*lc**2/9-lc+lp
        Rv=Rv+math.log(lnd(sp[m],lc,0.04))-math.log(lnd(c,lp,0.04))
        if acc(Rv):
            sp[m]=c
            for k in range(nr): trans[k][m]=calc_trans(K,phi[k],psi[k],ms[m],sp[m])
        ml+=g(ms[m])+' '+g(sp[m])+' '
    out['mode'].append(ml)
    out['theta'].append(' '.join(g(theta[e]) for e in (419,394,285,367,51) if e<nresp))
for name,f in [('theta','theta.out'),('gamma','gamma.out'),('beta','beta.out'),('mu','mu_sig_rater.out'),('mode','mode.out')]:
    open('ref_'+f,'w').write(''.join(l+'\n' for l in out[name]))
