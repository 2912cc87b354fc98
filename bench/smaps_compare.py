#!/usr/bin/env python3
# Resident memory per mapping of two smaps dumps (STARTUP_SMAPS of startup_window), largest
# differences first. Usage: bench/smaps_compare.py BARE TOOL
import sys,re,collections
def load(f):
    d=collections.Counter(); name=None
    for line in open(f):
        m=re.match(r'^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$',line)
        if m: name=m.group(1) or '[anon]'; continue
        if line.startswith('Rss:'): d[name]+=int(line.split()[1])
    return d
a=load(sys.argv[1]); b=load(sys.argv[2])
print('total',sum(a.values()),sum(b.values()))
keys=set(a)|set(b)
for k in sorted(keys,key=lambda k:-(b[k]-a[k]))[:25]: print(b[k]-a[k],a[k],b[k],k)
