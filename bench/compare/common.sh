# What run.sh and changes.sh share: the seven demo scenes they change to, in the demo's order, and the median of
# the numbers read on standard input, one a line ("nan" for none).
SCENES=(Menu/MainMenuBack.scene Comics/Comics1.scene Harbour/Harbour.scene Workshop/Workshop.scene
        Shelf/Shelf.scene Map/Map.scene Finale/Finale.scene)

median() {
    sort -g | awk '{v[NR]=$1} END {if (NR==0) print "nan"; else if (NR%2) print v[(NR+1)/2];
                                   else print (v[NR/2]+v[NR/2+1])/2}'
}
