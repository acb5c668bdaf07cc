; Two shapes cut with a diode laser
; Units: millimetres, absolute positioning
; Bounds: X10 Y10 to X50 Y30
G21
G90
M4 S0
G0 X10 Y10 F3000
G1 X30 Y10 S800 F1200
G1 X30 Y30
G1 X10 Y30
G1 X10 Y10
M5
G0 X40 Y10
M4 S600
G1 X50 Y10 F1000
G1 X45 Y18.66
G1 X40 Y10
M5
G0 X0 Y0
M2
