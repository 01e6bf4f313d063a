#!/bin/sh
# Makes a DVD menu clip in the current folder: $1 the clip to write, $2 the background
# colour, then optionally a heading ($3) and the texts of the two buttons ($4, $5). The
# buttons are the boxes at (100, 100) and (400, 100), 200 x 100; their highlight is a
# yellow outline, one colour without anti-aliasing, as the subpicture encoder needs it.
# The texts are a muted blue-grey, so the highlight stays the brightest thing on screen.
set -eu
clip=$1 colour=$2
q() { ffmpeg -nostdin -loglevel error -y "$@"; }
text=""
if [ $# -ge 5 ]; then
  draw() { echo "drawtext=font=DejaVu Sans:fontsize=$4:fontcolor=0x7070A0:x=$2-text_w/2:y=$3-text_h/2:text='$1'"; }
  text=",$(draw "$3" 360 50 40),$(draw "$4" 200 150 28),$(draw "$5" 500 150 28)"
fi
q -f lavfi -i "color=c=$colour:size=720x576:rate=25:duration=2$text" -f lavfi -i anullsrc=r=48000:cl=stereo -t 2 \
  -target pal-dvd -aspect 16:9 "$clip.bg.mpg"
q -f lavfi -i color=c=yellow:s=720x576 \
  -f lavfi -i "color=c=black:s=720x576,drawbox=x=100:y=100:w=200:h=100:color=white:t=4,drawbox=x=400:y=100:w=200:h=100:color=white:t=4,format=gray" \
  -filter_complex "[0:v]format=rgba[c];[c][1:v]alphamerge" -frames:v 1 "$clip.hl.png"
cat > "$clip.xml" <<XML
<subpictures><stream><spu force="yes" start="00:00:00.00" highlight="$clip.hl.png" select="$clip.hl.png" autooutline="infer" outlinewidth="4" autoorder="rows"/></stream></subpictures>
XML
spumux "$clip.xml" < "$clip.bg.mpg" > "$clip" 2>/dev/null
rm -f "$clip.bg.mpg" "$clip.hl.png" "$clip.xml"
