#!/usr/bin/env python3
"""Prints the joints the shortest-path skeleton generator gives three small trees (three
samples bent at the middle one, four in a zigzag, five whose tree the re-weighting keeps), computed independently of the C++ code in double precision from the generator's steps: the
neighbourhood graph within R = 1.5 d / n^0.25, the shortest-path tree from sample 0, subtree
lengths, 640 sweeps relaxing the edge directions and 640 relaxing the positions (each step x - 0.01
g), re-weighting and a new tree until it no longer changes or the third pass.

Usage: scripts/make-skeleton-relaxation-case.py
"""

import math
def sub(a,b): return [a[i]-b[i] for i in range(3)]
def add(a,b): return [a[i]+b[i] for i in range(3)]
def mul(a,s): return [a[i]*s for i in range(3)]
def dot(a,b): return sum(a[i]*b[i] for i in range(3))
def length(a): return math.sqrt(dot(a,a))
def inv(l): return 1.0/l if l>1e-6 else 1e6
def unit(v): return mul(v, inv(length(v)))
def step(x,g):
    l=length(g); return sub(x, mul(g, 0.01*l*inv(l)))
def dijkstra(n, edges):
    dist=[float('inf')]*n; pred=list(range(n)); dist[0]=0; done=[False]*n
    adj=[[] for _ in range(n)]
    for (i,j,w) in edges:
        w=max(w,0.0); adj[i].append((j,w)); adj[j].append((i,w))
    for _ in range(n):
        u=min((d,k) for k,d in enumerate(dist) if not done[k])[1]
        if dist[u]==float('inf'): break
        done[u]=True
        for v,w in adj[u]:
            if dist[u]+w<dist[v]: dist[v]=dist[u]+w; pred[v]=u
    return pred
def run(p):
    n=len(p)
    lo=[min(q[i] for q in p) for i in range(3)]; hi=[max(q[i] for q in p) for i in range(3)]
    d=length(sub(hi,lo)); R=1.5*d/n**0.25
    edges=[]; first=[0]*n
    for i in range(n):
        first[i]=len(edges)
        for j in range(i+1,n):
            d2=dot(sub(p[i],p[j]),sub(p[i],p[j]))
            if d2<R*R: edges.append([i,j,d2+1e-6])
    pred=dijkstra(n,edges)
    passes=0
    for pss in range(3):
        passes+=1
        S=[q[:] for q in p]
        w=[0.0]*n
        for v in range(n):
            if pred[v]==v: continue
            L=length(sub(p[pred[v]],p[v]))
            if not L>0: continue
            u=pred[v]
            while True:
                w[u]+=L
                if pred[u]==u: break
                u=pred[u]
        # relax
        p0=[q[:] for q in p]
        D=[[0,0,0] if pred[v]==v else unit(sub(p[pred[v]],p[v])) for v in range(n)]
        E=[x[:] for x in D]
        def bw(v,u):
            s=w[v]+w[u]; return w[v]/s if s!=0 else 0.0
        for sweep in range(640):
            for v in range(n):
                u=pred[v]
                if u==v: continue
                b=bw(v,u)
                g1=mul(sub(E[v],E[u]),0.5); g2=mul(sub(E[v],D[v]),b)
                E[v]=step(step(E[v],g1),g2)
        for sweep in range(640):
            for v in range(n):
                u=pred[v]
                if u==v: continue
                b=bw(v,u)
                s=unit(add(E[u],E[v])); L0=length(sub(p0[u],p0[v]))
                g1=mul(sub(mul(s,L0),sub(p[u],p[v])),0.5)
                g2=mul(sub(add(p[u],p[v]),add(p0[u],p0[v])),0.5*b)
                p[v]=step(step(p[v],g1),g2)
        if pss==2: break
        def rep(v):
            for k in range(n):
                if p[k]==p[v]: return k
        for v in range(n):
            if pred[v]==v: continue
            a=rep(v); b=rep(pred[v]); lo_,hi_=min(a,b),max(a,b)
            end=first[lo_+1] if lo_+1<n else len(edges)
            for k in range(first[lo_],end):
                if edges[k][1]!=hi_: continue
                f=dot(unit(sub(p[b],S[a])),unit(sub(p[pred[v]],S[v])))
                edges[k][2]=max(edges[k][2]*f,0.0); break
        nxt=dijkstra(n,edges)
        if nxt==pred: break
        pred=nxt
    return p,pred,len(edges),passes


def main():
    # The third: five samples whose tree holds after the first re-weighting only because each
    # edge's factor measures it from the pass's starting positions (from the relaxed ones, a
    # second tree differs).
    for samples in ([[0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [2.0, 0.5, 0.0]],
                    [[0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [2.0, 0.5, 0.0], [3.0, 0.5, 0.0]],
                    [[0.0, 0.0, 0.0], [3.0, 2.5, 0.0], [0.5, 2.0, 0.0], [3.0, 1.5, 0.0],
                     [3.5, 1.5, 0.0]]):
        p, pred, edges, passes = run(samples)
        for q in p:
            print("{%.9g, %.9g, %.9g}," % tuple(q))
        print("predecessors", pred, "edges", edges, "passes", passes)


if __name__ == "__main__":
    main()
