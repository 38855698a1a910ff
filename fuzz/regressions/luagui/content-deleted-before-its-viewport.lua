local bg = KaSpriteLayout{name='bg', image='./bg.png', sizeType=Percent, size={1,1}, play=true}
local up = KaSpriteLayout{name='up', sizeType=Pixel, size={80,20}, color={255,0,0}}
local hit = KaLayout{}
local b = KaButtonLayout{name='play', upLayout=up, hitZone=hit, validationSound='a.ogg', up}
local l = KaListLayout{name='list', direction={0,1,0}, minimumMargin={0,4}, b}
local t = KaExtendedTextLayout{name='t', text='Hello', autoScrollDelay=10, autoScrollSpeed=0.2,
  wrapMode=SingleLine, interline=2}
local c = KaCheckboxLayout{name='c', actiteLayout=KaLayout{}, unactiveLayout=KaLayout{},
  clickPassThrough=true, activationSound='x'}
local s = KaScrollingLayout{name='s', contentLayout=l, directatio=1.5, ratioMode=LetterBox, safeAreaRatio=1.2, bg, KaTextLayout{text='x'}}
KaLayoutPositionLinearAnimation{name='slide', duration=300, startValue={0,-600}, endValue={0,0}, curve={0,1}}
KaLayoutAnchorLinearAnimation{name='anchor', duration='x', layout=l}
KaColorLinearAnimation{name='fade', startValue={255,255,255,0}, endValue={0,0,0}}
KaRitoaotnLinearAnimation{name='turn', startValue={0,0,1,0}, endValue={0,0,2}}
